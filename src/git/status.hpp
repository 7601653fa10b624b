#pragma once
// Working-tree status: which paths differ between HEAD, the index and the working tree, as
// the four lists every status consumer reads.

#include <string>
#include <string_view>
#include <cstddef>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::git {

struct StatusSummary {
    std::vector<StatusEntry> staged;
    std::vector<StatusEntry> unstaged;
    std::vector<StatusEntry> untracked;
    std::vector<StatusEntry> conflicted;
};
ORV_RECORD(StatusSummary, field("staged", &StatusSummary::staged), field("unstaged", &StatusSummary::unstaged),
           field("untracked", &StatusSummary::untracked), field("conflicted", &StatusSummary::conflicted))

// What the last read did, for tests and measurements.
struct StatusScanStats {
    bool scanned = false;  // the parallel scan stood in for libgit2's whole-tree walk
    std::size_t paths = 0; // paths libgit2 was then asked about
};

struct StatusScanTuning {
    // Below this many index entries libgit2 alone is as fast; tests lower it to 0.
    std::size_t min_index_entries = 4000;
    // Never scan; ask libgit2 about the whole tree.
    bool whole_tree = false;
    StatusScanStats* stats = nullptr;
};

// The repository's status, untracked folders walked file by file, renames detected on both
// sides. Blocking; changes nothing on disk but libgit2's own index stat refresh.
Result<StatusSummary> git_status_entries(std::string_view repo_path);
Result<StatusSummary> git_status_entries(std::string_view repo_path, const StatusScanTuning& tuning);

// Two or four stash names drawn from the changed files and today's date; never fails.
std::vector<std::string> stash_name_suggestions(std::string_view repo_path);

} // namespace orv::git
