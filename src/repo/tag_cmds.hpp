#pragma once
// Publishing a tag to a remote and deleting it there, through the git runner. Blocking.

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

// The git arguments that push the tag `name` (every tag when `name` is blank) to `remote`
// ("origin" when blank). A remote word that git would read as an option is refused.
Result<std::vector<std::string>> tag_push_args(std::string_view remote, std::string_view name);

// The git arguments that delete the tag `name` on `remote`; a blank name is refused.
Result<std::vector<std::string>> tag_delete_remote_args(std::string_view remote, std::string_view name);

// git's output whatever its exit code; only a git that cannot start fails.
Result<git::GitCliOutput> repo_tag_push_run(std::string_view path, std::string_view remote, std::string_view name);
Result<git::GitCliOutput> repo_tag_delete_remote_run(std::string_view path, std::string_view remote,
                                                     std::string_view name);

} // namespace orv::repo
