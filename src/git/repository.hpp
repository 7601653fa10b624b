#pragma once
// What other areas need to know of a repository as a whole: whether a folder holds one, and
// where its folders are. Each call opens the repository with git_open_repo's rules (the
// folder itself, no upward search) and blocks.

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/error.hpp"

namespace orv::git {

// Nothing when `path` opens as a repository; otherwise the error opening it gives
// (RepoNotFound with the path as given when it holds none).
Result<void> git_repo_check(std::string_view path);

struct RepoFolders {
    std::filesystem::path git_dir;                // the .git folder, or the bare repository itself
    std::optional<std::filesystem::path> workdir; // none for a bare repository
};
Result<RepoFolders> git_repo_folders(std::string_view path);

} // namespace orv::git
