#pragma once
// The one check of a repository-relative path before a command reads or writes the working
// tree at it: git never follows a symbolic link in a path's folders, so neither does this
// program. Without it, a committed link to a folder elsewhere would let staging take in, and
// discarding overwrite, files outside the repository.

#include <string_view>

#include "core/error.hpp"

namespace orv::git {

// `rel` taken below the working-tree folder `root`, with "/" between components. Refused with
// Invalid before anything is touched:
// - "path '<rel>' is outside the working tree" when it is absolute or has a ".." component;
// - "path '<rel>' is beyond a symbolic link" when a folder on the way is a link (the last
//   component may be one: a link is itself a file git tracks).
// Folders that do not exist yet pass: nothing below them can be a link.
Result<void> git_worktree_path_check(std::string_view root, std::string_view rel);

} // namespace orv::git
