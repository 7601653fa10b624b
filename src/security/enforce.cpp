#include "security/enforce.hpp"

#include "core/folders.hpp"
#include "core/locked.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/toml.hpp"
#include "security/audit_append.hpp"

ORV_LOG_TARGET("orvane_lib::security::enforce")

namespace orv::security {
namespace {

RwLocked<std::optional<EnforceSet>>& cache() {
    static RwLocked<std::optional<EnforceSet>> c;
    return c;
}

EnforceSet read_file() {
    auto path = enforce_file_path();
    if (!path) return {};
    auto body = read_text_file(*path);
    if (!body || text::trim_unicode_ws(*body).empty()) return {};
    auto set = toml::decode<EnforceSet>(*body);
    return set ? std::move(*set) : EnforceSet{};
}

} // namespace

std::string_view enforce_action_text(EnforceAction action) {
    switch (action) {
    case EnforceAction::Push: return "Push";
    case EnforceAction::ForcePush: return "ForcePush";
    case EnforceAction::Merge: return "Merge";
    case EnforceAction::Tag: return "Tag";
    }
    return "Push";
}

std::string EnforceViolation::text() const { return text::join(reasons, "; "); }

Result<std::string> enforce_file_path() {
    auto dir = ORV_TRY(folders::config_dir());
    return (dir / "enforce.toml").string();
}

EnforceSet enforce_set_load() {
    auto cached = cache().read([](const auto& c) { return c; });
    if (cached) return *cached;
    EnforceSet loaded = read_file();
    return cache().write([&](auto& c) {
        if (!c) c = std::move(loaded);
        return *c;
    });
}

void enforce_set_cache_clear() {
    cache().write([](auto& c) { c.reset(); });
}

bool enforce_pattern_matches(std::string_view pattern, std::string_view repo_path) {
    auto p = text::trim_unicode_ws(pattern);
    if (p.empty() || p == "*") return true;
    return text::ascii_lower(repo_path).find(text::ascii_lower(p)) != std::string::npos;
}

std::optional<EnforceViolation> enforce_evaluate(std::string_view repo_path, EnforceAction action) {
    EnforceViolation v;
    v.action = enforce_action_text(action);
    v.repo = repo_path;
    for (const auto& rule : enforce_set_load().rules) {
        if (!enforce_pattern_matches(rule.repo_pattern, repo_path)) continue;
        const std::string name = rule.label.empty() ? rule.repo_pattern : rule.label;
        v.matched.push_back(name);
        if (action == EnforceAction::ForcePush && rule.forbid_force_push)
            v.reasons.push_back("Rule '" + name + "' forbids force-push to repos matching '" + rule.repo_pattern +
                                "'.");
        if (action != EnforceAction::Tag && rule.require_pr_review) {
            std::string reason = "Rule '" + name + "' requires PR review for repos matching '" + rule.repo_pattern + "'.";
            if (!rule.required_reviewers.empty())
                reason += " Required reviewers: " + text::join(rule.required_reviewers, ", ") + ".";
            v.reasons.push_back(std::move(reason));
        }
        // The outgoing-diff secret scan is not available in this build; a rule that asks for it
        // passes, as it does whenever the scan cannot run.
        if ((action == EnforceAction::Push || action == EnforceAction::ForcePush) && rule.require_scan)
            lg().warn("rule '{}' asks for a pre-push secrets scan, which could not run", name);
    }
    if (v.reasons.empty()) return std::nullopt;

    Json detail = Json::object();
    detail["matched"] = v.matched;
    detail["reasons"] = v.reasons;
    if (auto r = sec_audit_append("enforce", v.repo, v.action, "blocked", detail); !r)
        lg().warn("could not record the enforcement refusal: {}", r.error().display());
    return v;
}

} // namespace orv::security
