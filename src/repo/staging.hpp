#pragma once
// Changing what will be committed, and committing it: stage, unstage and discard listed
// paths, ignore one path, commit the index, and list what a commit changed.

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/diff.hpp"

namespace orv::repo {

// Each runs on the blocking pool. A listed path holding a NUL character is refused before the
// repository is touched: libgit2 would read it cut short, as a different path.
Result<void> repo_stage_paths(std::string_view path, const std::vector<std::string>& files);
Result<void> repo_unstage_paths(std::string_view path, const std::vector<std::string>& files);
Result<void> repo_discard_paths(std::string_view path, const std::vector<std::string>& files);

// True when the anchored line for `file` was added to the top-level .gitignore.
Result<bool> repo_add_to_gitignore(std::string_view path, std::string_view file);

// The new commit's id.
Result<std::string> repo_commit_index(std::string_view path, std::string_view message);

Result<std::vector<git::DiffStat>> commit_changes_list(std::string_view path, std::string_view commit);

} // namespace orv::repo
