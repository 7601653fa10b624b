#pragma once
// The status listing behind the working-tree status and the repository summary. On a large
// working tree, libgit2 stats every tracked file one after another; here the tracked folders
// are scanned in parallel first, and libgit2 is then asked about only the paths that can
// differ, so its answer is the one it would give for the whole tree.

#include <cstddef>
#include <string>
#include <vector>

#include <git2.h>

#include "core/error.hpp"
#include "git/records.hpp"
#include "git/status.hpp"

namespace orv::git {

// One entry of a status listing: libgit2's status bits and the entry's path (the old-file
// path of the HEAD-to-index delta when there is one, else of the index-to-workdir delta),
// as raw bytes.
struct RawStatus {
    unsigned int status = 0;
    std::string path;
    std::string renamed_to; // the new path of a rename in the working tree
};

// The listing options of the working-tree status: untracked files one by one, renames on
// both sides.
constexpr unsigned int kWorkingTreeStatusFlags =
    GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX |
    GIT_STATUS_OPT_RENAMES_INDEX_TO_WORKDIR;

// The status code and booleans of one libgit2 status entry; `path` is left empty.
StatusEntry status_entry_from_flags(unsigned int flags);

// libgit2's status listing of index and working tree with the given GIT_STATUS_OPT_* flags,
// in libgit2's order. Failures are libgit2's own, as the Git error. A split index is read
// through a complete copy, which the handle keeps as its index (git/readable_index.hpp).
Result<std::vector<RawStatus>> read_status(git_repository* repo, unsigned int flags,
                                           const StatusScanTuning& tuning = {});

} // namespace orv::git
