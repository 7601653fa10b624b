#pragma once
// Committing what is staged: the index becomes a commit on the branch HEAD names.

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv::git {

// Commits the index with the configured identity as author and committer; the new commit's
// id. No hooks run and the working tree is not touched. A blank message is refused.
Result<std::string> git_commit_staged(std::string_view repo_path, std::string_view message);

} // namespace orv::git
