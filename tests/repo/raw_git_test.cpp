// The guard of the raw console and custom batch runs, word by word.
#include "repo/raw_git.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::repo {
namespace {

using Args = std::vector<std::string>;

constexpr const char* kProgram = "it can make git run another program";
constexpr const char* kOutside = "it can make git write files outside the working tree";
constexpr const char* kElsewhere = "it can point git at another repository, working tree or configuration";
constexpr const char* kConfig = "it would change git's configuration";

TEST(RawGitArgsCheck, RefusesWhatLeavesGitOrTheRepository) {
    struct Case {
        Args args;
        const char* why;
    };
    const Case cases[] = {
        // Before the command: configuration, exec path, other folders.
        {{"-c", "alias.x=!touch m", "x"}, kProgram},
        {{"--config-env=core.pager=HOME", "log"}, kProgram},
        {{"--exec-path=/tmp", "status"}, kProgram},
        {{"--work-tree=.git/hooks", "checkout-index", "-f", "-a"}, kElsewhere},
        {{"--git-dir=/tmp/other", "status"}, kElsewhere},
        {{"-C", "/tmp", "status"}, kElsewhere},
        {{"--bare", "status"}, kElsewhere},
        {{"--help"}, "it is not an option the console passes to git"},
        // Only git's own commands: an alias, a git-<name> program and the commands that exist
        // to start programs are not among them.
        {{"zz"}, kProgram},
        {{"lfs", "ls-files"}, kProgram},
        {{"difftool", "-x", "touch"}, kProgram},
        {{"mergetool"}, kProgram},
        {{"filter-branch", "--tree-filter", "touch m"}, kProgram},
        {{"help", "log"}, kProgram},
        {{"credential-store", "--file=/tmp/x", "store"}, kProgram},
        {{"hook", "run", "pre-commit"}, kProgram},
        {{"checkout-index", "--prefix=/tmp/", "-a"}, kProgram},
        {{"clone", "https://example.com/r.git", "/tmp/elsewhere"}, kProgram},
        {{"bisect", "run", "touch"}, kProgram},
        {{"bisect", "visualize"}, kProgram},
        {{"submodule", "--quiet", "foreach", "touch m"}, kProgram},
        // Options that name programs, in full, abbreviated or bundled.
        {{"log", "--help"}, kProgram},
        {{"rebase", "--exec", "touch m", "HEAD~1"}, kProgram},
        {{"rebase", "-ixtouch", "HEAD~1"}, kProgram},
        {{"rebase", "--exe=touch", "HEAD~1"}, kProgram},
        {{"grep", "--open=touch", "x"}, kProgram},
        {{"grep", "-iO", "x"}, kProgram},
        {{"archive", "--remote=origin", "HEAD"}, kProgram},
        {{"fetch", "--upl=touch", "origin"}, kProgram},
        {{"push", "--receive-pack=touch", "origin"}, kProgram},
        {{"push", "--e=touch", "origin"}, kProgram},
        {{"ls-remote", "--upload-pack=touch", "."}, kProgram},
        // Addresses that start a remote helper, also as an option's value.
        {{"fetch", "ext::sh -c touch% m"}, kProgram},
        {{"remote", "add", "x", "ext::sh -c touch"}, kProgram},
        {{"push", "--repo=fd::3", "main"}, kProgram},
        // Merge strategies other than git's own are git-merge-<name> programs.
        {{"merge", "-s", "/x", "side"}, kProgram},
        {{"merge", "-qs../x", "side"}, kProgram},
        {{"cherry-pick", "--strategy=/x", "side"}, kProgram},
        {{"revert", "--strategy", "x", "HEAD"}, kProgram},
        {{"rebase", "-s/x", "main"}, kProgram},
        {{"pull", "--strategy=x"}, kProgram},
        // Files written anywhere.
        {{"archive", "-o", "/tmp/x.tar", "HEAD"}, kOutside},
        {{"archive", "--output=/tmp/x.tar", "HEAD"}, kOutside},
        {{"format-patch", "-ko/tmp", "HEAD~1"}, kOutside},
        {{"format-patch", "--output-directory=/tmp", "HEAD~1"}, kOutside},
        {{"diff", "--output=/tmp/x"}, kOutside},
        {{"log", "--out=/tmp/x"}, kOutside},
        {{"apply", "--unsafe-paths", "p.diff"}, kOutside},
        {{"apply", "--build-fake-ancestor=/tmp/i", "p.diff"}, kOutside},
        {{"worktree", "add", "../elsewhere"}, kOutside},
        // Configuration is read only, and only the repository's.
        {{"config", "x.zz", "!touch m"}, kConfig},
        {{"config", "--rename-section", "x", "alias"}, kConfig},
        {{"config", "--rename", "x", "alias"}, kConfig},
        {{"config", "--add", "core.fsmonitor", "touch m"}, kConfig},
        {{"config", "--local", "core.hooksPath", "."}, kConfig},
        {{"config", "--unset", "core.hooksPath"}, kConfig},
        {{"config", "-e"}, kConfig},
        {{"config", "--file=pre-commit", "x.y", "z"}, kElsewhere},
        {{"config", "-f", "x", "--list"}, kElsewhere},
    };
    for (const auto& c : cases) {
        auto r = raw_git_args_check(c.args);
        std::string shown;
        for (const auto& a : c.args)
            shown += " " + a;
        ASSERT_FALSE(r) << shown;
        const std::string e = r.error().display();
        EXPECT_EQ(e.rfind("invalid argument: ", 0), 0u) << e;
        EXPECT_NE(e.find(std::string(" is not allowed here: ") + c.why), std::string::npos) << shown << " -> " << e;
    }
    EXPECT_EQ(raw_git_args_check({"zz"}).error().display(),
              "invalid argument: `git zz` is not allowed here: it can make git run another program");
    EXPECT_EQ(raw_git_args_check({"rebase", "--exe=touch"}).error().display(),
              "invalid argument: the option `--exe=touch` is not allowed here: it can make git run another program");
}

TEST(RawGitArgsCheck, LeavesOrdinaryWorkAlone) {
    const Args allowed[] = {
        {},
        {"--version"},
        {"--no-pager", "log", "-1"},
        {"log", "--exclude=x", "-n1", "--all", "--output-indicator-new=+"},
        {"commit", "--allow-empty", "-m", "two words"},
        {"config", "pull.rebase"},
        {"config", "--get", "core.bare"},
        {"config", "--type", "bool", "--get-regexp", "^remote\\.", "x"},
        {"config", "-l", "--show-origin", "--local"},
        {"merge", "-s", "ours", "side"},
        {"merge", "--strategy=ort", "-X", "theirs", "-m", "message with s", "side"},
        {"cherry-pick", "-s", "-x", "side"}, // signoff and the "cherry picked from" line
        {"rebase", "-i", "--onto", "main", "HEAD~2"},
        {"grep", "-eFOO", "-i"},
        {"grep", "std::string", "--", "src"},
        {"format-patch", "-1", "--stdout"},
        {"archive", "--format=tar", "HEAD"},
        {"checkout", "--ours", "a.txt"},
        {"worktree", "list"},
        {"submodule", "update", "--init", "--recursive"},
        {"bisect", "start"},
        {"remote", "add", "up", "https://example.com/r.git"},
        {"push", "--recurse-submodules=check", "origin", "main"},
        {"show", "HEAD:dir/file.txt"},
    };
    for (const auto& args : allowed) {
        auto r = raw_git_args_check(args);
        std::string shown;
        for (const auto& a : args)
            shown += " " + a;
        EXPECT_TRUE(r) << shown << " -> " << r.error().display();
    }
}

} // namespace
} // namespace orv::repo
