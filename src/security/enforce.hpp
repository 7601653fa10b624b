#pragma once
// Team enforcement rules (enforce.toml in the configuration folder) and their evaluation: which
// rules apply to a repository and whether they refuse a push, force-push, merge or tag there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::security {

struct EnforcePolicy {
    std::string repo_pattern;
    bool require_scan = false;
    bool require_pr_review = false;
    std::vector<std::string> required_reviewers;
    bool forbid_force_push = false;
    std::string label;
};
ORV_RECORD(EnforcePolicy, field("repo_pattern", &EnforcePolicy::repo_pattern),
           field("require_scan", &EnforcePolicy::require_scan).defaulted(),
           field("require_pr_review", &EnforcePolicy::require_pr_review).defaulted(),
           field("required_reviewers", &EnforcePolicy::required_reviewers).defaulted(),
           field("forbid_force_push", &EnforcePolicy::forbid_force_push).defaulted(),
           field("label", &EnforcePolicy::label).defaulted())

struct EnforceSet {
    std::vector<EnforcePolicy> rules;
};
ORV_RECORD(EnforceSet, field("rules", &EnforceSet::rules).defaulted())

enum class EnforceAction { Push, ForcePush, Merge, Tag };

// "Push", "ForcePush", "Merge" or "Tag".
std::string_view enforce_action_text(EnforceAction action);

struct EnforceViolation {
    std::string action;
    std::string repo;
    std::vector<std::string> reasons;
    std::vector<std::string> matched; // names of every rule that applied
    // The reasons joined with "; ".
    std::string text() const;
};

// roaming / orvane / enforce.toml, the folder created when missing.
Result<std::string> enforce_file_path();

// The rule set, read from the file once per process; every problem with the file reads as no
// rules.
EnforceSet enforce_set_load();
// Forgets the cached set (a new profile, tests).
void enforce_set_cache_clear();

// Blank or "*" matches everything; otherwise a case-insensitive (ASCII) substring of the path.
bool enforce_pattern_matches(std::string_view pattern, std::string_view repo_path);

// The rules' verdict on the action; a refusal is written to the security audit log. Never fails.
std::optional<EnforceViolation> enforce_evaluate(std::string_view repo_path, EnforceAction action);

} // namespace orv::security
