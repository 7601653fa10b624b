#pragma once
// Small git command-line runs without git_run_cli's credential and editor set-up (the runner's
// plain entry): the maintenance commands' plain git run and their shallow-fetch preference,
// turning a stash entry into a branch, and reading one configuration value. Each blocks until
// git ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::repo {

struct GitRun {
    std::string stdout_text; // invalid UTF-8 replaced
    std::string stderr_text;
    std::int32_t exit_code = 0; // 128 + the signal for a process a signal ended
};

// git with exactly `args` in the repository folder; a non-zero exit is a result. A git that
// cannot start is Other "git spawn failed: <reason>".
Result<GitRun> w9h_run_git(std::string_view repo_path, const std::vector<std::string>& args);

struct W9hShallowFetchPref {
    bool enabled = false;
    std::uint32_t depth = 0;
};
ORV_RECORD(W9hShallowFetchPref, field("enabled", &W9hShallowFetchPref::enabled),
           field("depth", &W9hShallowFetchPref::depth))

// shallow_fetch.json of the w9h data folder; anything unreadable gives the default.
W9hShallowFetchPref w9h_shallow_fetch_load();

// `git stash branch <branch> stash@{<index>}`; the name goes to git untrimmed, a blank one is
// refused before git starts. A non-zero exit is Other "stash branch failed: <stderr>".
Result<void> stash_branch_run(std::string_view repo_path, std::uint32_t index, std::string_view branch);

// `git config <key>` in the folder: the trimmed value; none when unset, empty or git fails.
std::optional<std::string> git_config_value(std::string_view repo_path, std::string_view key);

} // namespace orv::repo
