#pragma once
// Changing what will be committed without the git command line: staging, unstaging and
// discarding paths, ignoring one path, and two small helpers of the LFS features.

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orv::git {

// Adds each path from the working tree, or stages its deletion when it is gone but tracked.
// All or nothing: the index is written only when every path succeeded.
Result<void> git_stage_paths(std::string_view repo_path, const std::vector<std::string>& paths);

// Stages every unstaged and untracked path of the status (conflicts and staged-only entries
// are left as they are).
Result<void> git_stage_all_changes(std::string_view repo_path);

// Puts the index entries of the paths back to HEAD (out of the index before the first
// commit); the working tree is not touched.
Result<void> git_reset_paths(std::string_view repo_path, const std::vector<std::string>& paths);

// Overwrites the working-tree files and index entries of the paths with HEAD's version.
Result<void> git_discard_paths(std::string_view repo_path, const std::vector<std::string>& paths);

// Appends an anchored, escaped line for `path` to the root .gitignore; false when that line
// is already there.
Result<bool> git_add_to_gitignore(std::string_view repo_path, std::string_view path);

// The trimmed, non-empty patterns joined with ",".
Result<std::string> lfs_patterns_validate(const std::vector<std::string>& patterns);

// ".png" for "Photo.PNG"; "(no ext)" when the name has no extension.
std::string file_extension_key(std::string_view name);

} // namespace orv::git
