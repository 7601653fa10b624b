#pragma once
// Continuing and aborting the operation git left unfinished (merge, rebase, cherry-pick,
// revert). The caller names the operation; the back end never guesses it. The state itself is
// read by the git layer (git/op_state.hpp).

#include <string_view>

#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

// `git <op> --abort`; an op other than "merge", "rebase", "cherry-pick" or "revert" is refused
// with Invalid "cannot abort: unknown op '<op>'" before git starts. Blocking.
Result<git::GitCliOutput> operation_abort(std::string_view path, std::string_view op);

// `git <op> --continue`, with the runner's no-op editor so the prepared message is kept;
// Invalid "cannot continue: unknown op '<op>'" for any other op. Blocking.
Result<git::GitCliOutput> operation_continue(std::string_view path, std::string_view op);

} // namespace orv::repo
