#pragma once
// Working-tree status: which paths differ between HEAD, the index and the working tree, as
// the four lists every status consumer reads.

#include <string>
#include <string_view>
#include <vector>

#include <git2.h>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"
#include "git/status_scan.hpp"

namespace orv::git {

struct StatusSummary {
    std::vector<StatusEntry> staged;
    std::vector<StatusEntry> unstaged;
    std::vector<StatusEntry> untracked;
    std::vector<StatusEntry> conflicted;
};
ORV_RECORD(StatusSummary, field("staged", &StatusSummary::staged), field("unstaged", &StatusSummary::unstaged),
           field("untracked", &StatusSummary::untracked), field("conflicted", &StatusSummary::conflicted))

// The listing options of the working-tree status: untracked files one by one, renames on
// both sides.
constexpr unsigned int kWorkingTreeStatusFlags =
    GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX |
    GIT_STATUS_OPT_RENAMES_INDEX_TO_WORKDIR;

// The status code and booleans of one libgit2 status entry; `path` is left empty.
StatusEntry status_entry_from_flags(unsigned int flags);

// The repository's status, untracked folders walked file by file, renames detected on both
// sides. Blocking; changes nothing on disk but libgit2's own index stat refresh.
Result<StatusSummary> git_status_entries(std::string_view repo_path);
Result<StatusSummary> git_status_entries(std::string_view repo_path, const StatusScanTuning& tuning);

// Two or four stash names drawn from the changed files and today's date; never fails.
std::vector<std::string> stash_name_suggestions(std::string_view repo_path);

} // namespace orv::git
