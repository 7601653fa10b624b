#pragma once
// The raw git console and custom batch operations: words the user types go to git as one
// argument vector, but only as one of git's own commands that stays in this repository and
// starts no other program. An allow-list, not a list of known tricks: git's options before the
// command are limited to a few harmless ones; the command must be one of git's built-in commands
// listed here (an alias or a git-<name> program is never reached); configuration is read only;
// the options and actions that run programs, write files outside the working tree or choose a
// merge strategy other than git's own are refused. What the repository's own configuration
// would start is switched off for the run (git/confined_run.hpp).

#include <string>
#include <vector>

#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

// Ok, or Invalid naming the refused word and why ("... is not allowed here: it can make git run
// another program", "... write files outside the working tree", ...).
Result<void> raw_git_args_check(const std::vector<std::string>& args);

// The check, then git with exactly `args` in a confined environment. Blocking.
Result<git::GitCliOutput> raw_git_run(std::string_view path, const std::vector<std::string>& args);

} // namespace orv::repo
