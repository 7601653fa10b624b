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

namespace orv::git {

// One entry of a status listing: libgit2's status bits and the entry's path (the old-file
// path of the HEAD-to-index delta when there is one, else of the index-to-workdir delta),
// as raw bytes.
struct RawStatus {
    unsigned int status = 0;
    std::string path;
    std::string renamed_to; // the new path of a rename in the working tree
};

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

// libgit2's status listing of index and working tree with the given GIT_STATUS_OPT_* flags,
// in libgit2's order. Failures are libgit2's own, as the Git error. A split index is read
// through a complete copy, which the handle keeps as its index (git/readable_index.hpp).
Result<std::vector<RawStatus>> read_status(git_repository* repo, unsigned int flags,
                                           const StatusScanTuning& tuning = {});

} // namespace orv::git
