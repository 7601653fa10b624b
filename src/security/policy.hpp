#pragma once
// The security policy set: security-policies.toml in the configuration folder, cached for the
// life of the process after the first load.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::security {

struct RepoPolicy {
    bool read_only = false;
    bool confirm_before_push = false;
    bool block_push_to_main = false;
    bool force_push_requires_confirm = false;
    bool block_force_push_to_protected = false;
    bool require_signed_commits = false;
    bool locked = false;
    bool two_fa_destructive = false;
    bool scan_on_pre_commit = false;
    std::vector<std::string> protected_branches;

    bool operator==(const RepoPolicy&) const = default;
};
ORV_RECORD(RepoPolicy, field("read_only", &RepoPolicy::read_only).defaulted(),
           field("confirm_before_push", &RepoPolicy::confirm_before_push).defaulted(),
           field("block_push_to_main", &RepoPolicy::block_push_to_main).defaulted(),
           field("force_push_requires_confirm", &RepoPolicy::force_push_requires_confirm).defaulted(),
           field("block_force_push_to_protected", &RepoPolicy::block_force_push_to_protected).defaulted(),
           field("require_signed_commits", &RepoPolicy::require_signed_commits).defaulted(),
           field("locked", &RepoPolicy::locked).defaulted(),
           field("two_fa_destructive", &RepoPolicy::two_fa_destructive).defaulted(),
           field("scan_on_pre_commit", &RepoPolicy::scan_on_pre_commit).defaulted(),
           field("protected_branches", &RepoPolicy::protected_branches).defaulted());

struct PolicySet {
    std::vector<std::string> protected_branches;
    std::uint32_t idle_lock_minutes = 30;
    bool global_block_force_push = false;
    std::map<std::string, RepoPolicy> repo_policies;

    bool operator==(const PolicySet&) const = default;
};
ORV_RECORD(PolicySet, field("protected_branches", &PolicySet::protected_branches).defaulted(),
           field("idle_lock_minutes", &PolicySet::idle_lock_minutes).defaulted(),
           field("global_block_force_push", &PolicySet::global_block_force_push).defaulted(),
           field("repo_policies", &PolicySet::repo_policies).defaulted());

// The set used when no usable file exists: five protected branch names, 30 minutes.
PolicySet policy_set_default();
// The policy of a repository without an entry: both force-push safeguards on.
RepoPolicy repo_policy_default();

// security-policies.toml; the configuration folder is created when missing.
Result<std::filesystem::path> policy_set_path();
// The cached set; the first call reads the file, and any failure gives the default set.
PolicySet policy_set_load();
// Writes the whole set and makes it the cached one; a failed write leaves the cache as it was.
Result<void> policy_set_save(const PolicySet& set);
// The entry stored under exactly this path, or the default repository policy.
RepoPolicy policy_set_repo_policy(const std::string& repo);
// Forgets the cached set; the next load reads the file again (a new profile, tests).
void policy_set_cache_clear();

} // namespace orv::security
