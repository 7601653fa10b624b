#pragma once
// Fetching, pulling and the raw git console: each builds one git argument list and answers the
// git runner's output whatever git's exit code. Blocking: callers run them on the blocking pool.

#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

struct PullOptions {
    bool ff_only = false;
    bool rebase = false;
};
ORV_RECORD(PullOptions, field("ff_only", &PullOptions::ff_only), field("rebase", &PullOptions::rebase))

// "pull", then "--rebase", or else "--ff-only" when asked; rebase wins when both are set.
std::vector<std::string> pull_args(const PullOptions& opts);

// `git fetch --all --prune`.
Result<git::GitCliOutput> repo_fetch_run(std::string_view path);

Result<git::GitCliOutput> repo_pull_run(std::string_view path, const PullOptions& opts);

// git with the console's words as they are, after the guard of raw_git_run.
Result<git::GitCliOutput> repo_run_raw_run(std::string_view path, const std::vector<std::string>& args);

} // namespace orv::repo
