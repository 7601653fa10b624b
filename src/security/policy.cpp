#include "security/policy.hpp"

#include "core/folders.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/toml.hpp"

namespace orv::security {
namespace {

// A blank file counts as no file at all: it gets the default set, not an empty one.
struct PolicyFormat {
    Result<PolicySet> decode(std::string_view text) const {
        if (text::trim_unicode_ws(text).empty()) return policy_set_default();
        return toml::decode<PolicySet>(text);
    }
    Result<std::string> encode(const PolicySet& s) const { return toml::encode(s); }
};

Store<PolicySet, PolicyFormat>& policy_store() {
    static Store<PolicySet, PolicyFormat> s(policy_set_path, [] {
        store::Options<PolicySet> o;
        o.log_target = "orvane_lib::security::policy";
        o.failure_text = "security policy load failed, using the default set: ";
        // The caller cannot tell a default set from a stored one; the line is for diagnosis.
        o.failure_level = store::FailureLevel::Debug;
        o.make_default = policy_set_default;
        return o;
    }());
    return s;
}

} // namespace

PolicySet policy_set_default() {
    PolicySet s;
    s.protected_branches = {"main", "master", "trunk", "production", "release"};
    return s;
}

RepoPolicy repo_policy_default() {
    RepoPolicy p;
    p.force_push_requires_confirm = true;
    p.block_force_push_to_protected = true;
    return p;
}

Result<std::filesystem::path> policy_set_path() {
    auto dir = ORV_TRY(folders::config_dir());
    return dir / "security-policies.toml";
}

PolicySet policy_set_load() { return policy_store().snapshot(); }

Result<void> policy_set_save(const PolicySet& set) { return policy_store().replace(set); }

RepoPolicy policy_set_repo_policy(const std::string& repo) {
    return policy_store().read([&](const PolicySet& s) {
        auto it = s.repo_policies.find(repo);
        return it == s.repo_policies.end() ? repo_policy_default() : it->second;
    });
}

void policy_set_cache_clear() { policy_store().reset(); }

} // namespace orv::security
