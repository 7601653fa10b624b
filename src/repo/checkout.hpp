#pragma once
// Moving a repository between branches: switching (with an automatic stash when local changes
// are in the way), creating a branch at HEAD, and resetting the checked-out branch to origin.
// Blocking: callers run them on the blocking pool.

#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv::repo {

// Switches to the local branch, creating it at HEAD first when asked; the message of the
// automatic stash when one was made.
Result<std::optional<std::string>> repo_checkout_branch(std::string_view path, std::string_view branch,
                                                        bool create_if_missing);

// A new local branch at HEAD's commit; a blank name is refused before the repository is read.
Result<void> repo_create_branch_at_head(std::string_view path, std::string_view name);

// `git reset --hard origin/<branch>` in `path`, whatever upstream the branch has configured.
Result<void> repo_reset_branch_to_upstream(std::string_view path, std::string_view branch);

} // namespace orv::repo
