#pragma once
// git runs whose arguments come from outside (the raw console, custom batch operations) under a
// configuration that starts no program: no hooks, no file-system monitor, no pager, no
// credential helper, no external diff, textconv, filter or merge driver, no trailer command, no
// transport that runs a program, and the standard ssh and gpg programs only. The argument
// guard (repo/raw_git.hpp) keeps the words themselves from doing any of this; the settings
// here cover what the repository's own configuration would start.

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::git {

// One configuration override: `key` as git spells it canonically, the value it takes.
struct GitSetting {
    std::string key;
    std::string value;
};

// The overrides for a repository whose configuration defines `configured` (key and value, in
// the order git reads them; later values win): the fixed ones, plus one for each program-valued
// driver or command key that is set. Git LFS's own filter, exactly as `git lfs install` writes
// it, is kept so that LFS files are neither stored whole nor checked out as pointers.
std::vector<GitSetting> git_confined_settings(const std::vector<GitSetting>& configured);

// The environment of a confined run: the overrides in GIT_CONFIG_PARAMETERS, which git reads
// after every configuration file and passes on to the git processes it starts for submodules
// (GIT_CONFIG_COUNT is not passed on), plus the variables that overrule configuration for good.
GitEnv git_confined_env(const std::vector<GitSetting>& settings);

// git_run_cli in a confined environment: reads the configuration git sees in `repo_path`
// first (`git config --get-regexp`, includes followed). A configuration git cannot read fails
// the run with Other "cannot read git's configuration: <git's message>"; a folder git cannot
// start in is the runner's error.
Result<GitCliOutput> git_run_cli_confined(std::string_view repo_path, const std::vector<std::string>& args);

} // namespace orv::git
