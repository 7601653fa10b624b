#pragma once
// The branch policy preview: for every local branch of a repository, whether the sync branch
// policy stored for it includes the branch and why. Reads only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "sync/store.hpp"

namespace orv::git {

struct W9dBranchDecision {
    std::string branch;
    bool included = false;
    std::string reason;
};
ORV_RECORD(W9dBranchDecision, field("branch", &W9dBranchDecision::branch),
           field("included", &W9dBranchDecision::included), field("reason", &W9dBranchDecision::reason))

struct W9dBranchPreview {
    std::string repo_path; // as passed
    sync::W9dBranchScope scope = sync::W9dBranchScope::All;
    std::vector<W9dBranchDecision> decisions; // in libgit2's branch order
};
ORV_RECORD(W9dBranchPreview, field("repo_path", &W9dBranchPreview::repo_path), field("scope", &W9dBranchPreview::scope),
           field("decisions", &W9dBranchPreview::decisions))

Result<W9dBranchPreview> git_branch_policy_preview(std::string_view repo_path);

// The policy's decisions for a repository at `now` (seconds since the Unix epoch).
Result<W9dBranchPreview> branch_policy_preview_with(std::string_view repo_path, const sync::W9dBranchPolicy& policy,
                                                    std::int64_t now);

// Whole-name match, byte by byte: "?" is one byte, "*" any run of bytes ("/" included).
bool branch_glob_match(std::string_view pattern, std::string_view name);

} // namespace orv::git
