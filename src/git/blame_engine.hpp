#pragma once
// The blame walk: which commit last changed each line of a file.
//
// The attribution is libgit2's (git's classic blame without move or copy detection): lines
// pass from a commit to the first parent whose file is identical, else to every parent in
// order for the lines a plain line diff shows unchanged, following a rename when the path is
// missing in a parent; what no parent takes is the commit's. libgit2 computes the same with a
// pathspec tree difference per commit in history, far too slow on long histories; this walk
// reads commit-graph facts and compares tree ids along the path, so a commit that leaves the
// file alone costs one tree read.

#include <string>
#include <string_view>
#include <vector>

#include <git2.h>

#include "core/error.hpp"

namespace orv::git {

// For each line of `content` (the blob `blob` at `path` in `newest`), the commit that last
// changed it; a file without a final line feed has its last line counted.
Result<std::vector<git_oid>> blame_line_commits(git_repository* repo, const git_oid& newest, const std::string& path,
                                                const git_oid& blob, std::string_view content);

} // namespace orv::git
