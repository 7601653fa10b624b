#include "repo/fetch_pull.hpp"

#include "repo/raw_git.hpp"

namespace orv::repo {

std::vector<std::string> pull_args(const PullOptions& opts) {
    std::vector<std::string> args = {"pull"};
    if (opts.rebase)
        args.emplace_back("--rebase");
    else if (opts.ff_only)
        args.emplace_back("--ff-only");
    return args;
}

Result<git::GitCliOutput> repo_fetch_run(std::string_view path) {
    return git::git_run_cli(path, {"fetch", "--all", "--prune"});
}

Result<git::GitCliOutput> repo_pull_run(std::string_view path, const PullOptions& opts) {
    return git::git_run_cli(path, pull_args(opts));
}

Result<git::GitCliOutput> repo_run_raw_run(std::string_view path, const std::vector<std::string>& args) {
    return raw_git_run(path, args);
}

} // namespace orv::repo
