// Confined git runs against a repository whose own configuration names a program wherever git
// would start one: none of them may run, and ordinary work still does.
#include "git/confined_run.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/git_repo.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;
using test::TestRepo;

struct Planted {
    test::TempDir marks;
    fs::path program = marks.path().parent_path() / (marks.path().filename().string() + "-prog.sh");

    // A program that leaves a file named after its first argument.
    Planted() {
        test::write_file(program, "#!/bin/sh\ntouch '" + marks.path().string() + "/'\"$1\"\nexit 0\n");
        ::chmod(program.c_str(), 0755);
    }
    ~Planted() { fs::remove(program); }
    std::string run(const std::string& mark) const { return program.string() + " " + mark; }
    std::vector<std::string> ran() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(marks.path()))
            out.push_back(e.path().filename().string());
        return out;
    }
};

void executable(const fs::path& p, const std::string& body) {
    test::write_file(p, body);
    ::chmod(p.c_str(), 0755);
}

TEST(GitRunCliConfined, TheRepositorysProgramsDoNotRun) {
    test::TempHome home;
    Planted planted;
    TestRepo repo;
    repo.git({"config", "user.name", "U"});
    repo.git({"config", "user.email", "u@example.com"});
    repo.write(".gitattributes", "*.t filter=x diff=y merge=z\n");
    repo.write("a.t", "base\n");
    repo.commit("base");
    repo.git({"branch", "side"});
    repo.write("a.t", "main\n");
    repo.commit("main");
    repo.git({"checkout", "-q", "side"});
    repo.write("a.t", "side\n");
    repo.commit("side");
    repo.git({"checkout", "-q", "main"});

    TestRepo pushed_to{true};
    executable(pushed_to.path() / "hooks/pre-receive", "#!/bin/sh\n" + planted.run("pre-receive") + "\n");
    const fs::path hooks = planted.marks.path().parent_path() / (planted.marks.path().filename().string() + "-hooks");
    for (const char* hook : {"pre-commit", "post-commit", "post-checkout", "post-merge", "commit-msg"}) {
        executable(hooks / hook, "#!/bin/sh\n" + planted.run(hook) + "\n");
        executable(repo.path() / ".git/hooks" / hook,
                   "#!/bin/sh\n" + planted.run(std::string("default-") + hook) + "\n");
    }

    // Written straight into the file: the test's own git would run these programs otherwise.
    std::string config = test::read_file(repo.path() / ".git/config");
    config += "[core]\n\thooksPath = " + hooks.string() + "\n\tfsmonitor = " + planted.run("fsmonitor") +
              "\n\tsshCommand = " + planted.run("ssh") + "\n\tgitProxy = " + planted.run("proxy") +
              "\n\teditor = " + planted.run("editor") + "\n\taskPass = " + planted.run("askpass") + "\n" +
              "[sequence]\n\teditor = " + planted.run("sequence-editor") + "\n" +
              "[filter \"x\"]\n\tclean = " + planted.run("clean") + "\n\tsmudge = " + planted.run("smudge") +
              "\n\tprocess = " + planted.run("process") + "\n" +
              "[diff \"y\"]\n\ttextconv = " + planted.run("textconv") + "\n\tcommand = " + planted.run("diff-command") +
              "\n" + "[diff]\n\texternal = " + planted.run("external") + "\n" +
              "[merge \"z\"]\n\tdriver = " + planted.run("merge") + "\n" + "[gpg]\n\tprogram = " + planted.run("gpg") +
              "\n" + "[trailer \"sign\"]\n\tcommand = " + planted.run("trailer") + "\n" +
              "[protocol \"ext\"]\n\tallow = always\n";
    test::write_file(repo.path() / ".git/config", config);

    auto run = [&](const std::vector<std::string>& args) {
        auto out = git_run_cli_confined(repo.str(), args);
        EXPECT_TRUE(out) << out.error().display();
        return out ? *out : GitCliOutput{};
    };
    EXPECT_EQ(run({"status", "--porcelain"}).exit_code, 0);
    repo.write("a.t", "changed\n");
    EXPECT_EQ(run({"add", "a.t"}).exit_code, 0);
    const auto committed = run({"commit", "-q", "-m", "c", "--trailer", "sign: me"});
    EXPECT_EQ(committed.exit_code, 0) << committed.stderr_text;
    EXPECT_EQ(repo.git({"show", "HEAD:a.t"}), "changed\n") << "stored as it is, not through the filter";
    run({"diff", "HEAD~1"});
    EXPECT_EQ(run({"log", "-p", "--textconv", "-1"}).exit_code, 0);
    EXPECT_EQ(run({"checkout", "-q", "side"}).exit_code, 0);
    EXPECT_EQ(test::read_file(repo.path() / "a.t"), "side\n");
    run({"merge", "main"});
    run({"merge", "--abort"});
    run({"commit", "-S", "--allow-empty", "-m", "signed"});
    run({"commit", "--allow-empty"});
    EXPECT_EQ(run({"rebase", "-q", "-i", "HEAD~1"}).exit_code, 0);
    run({"ls-remote", "ext::" + planted.run("ext")});
    run({"ls-remote", "git://127.0.0.1:1/x"});
    run({"ls-remote", "ssh://127.0.0.1:1/x"});
    const auto pushed = run({"push", "file://" + pushed_to.str(), "main"});
    EXPECT_NE(pushed.exit_code, 0);
    EXPECT_NE(pushed.stderr_text.find("transport 'file' not allowed"), std::string::npos) << pushed.stderr_text;
    EXPECT_EQ(pushed_to.try_git({"rev-parse", "--verify", "-q", "main"}).code, 1) << "nothing was pushed";

    EXPECT_EQ(planted.ran(), std::vector<std::string>{});
    fs::remove_all(hooks);
}

TEST(GitConfinedSettings, OverridesEachProgramKeyThatIsSet) {
    auto extra = [](const std::vector<GitSetting>& configured) {
        const auto all = git_confined_settings(configured);
        const auto fixed = git_confined_settings({}).size();
        std::vector<std::string> out;
        for (auto it = all.begin() + static_cast<std::ptrdiff_t>(fixed); it != all.end(); ++it)
            out.push_back(it->key + "=" + it->value);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(extra({{"filter.x.clean", "run"},
                     {"diff.y.textconv", "run"},
                     {"diff.y.command", "run"},
                     {"merge.z.driver", "run"},
                     {"gpg.ssh.defaultkeycommand", "run"}}),
              (V{"diff.y.command=", "diff.y.textconv=cat", "filter.x.clean=", "gpg.ssh.defaultkeycommand=false",
                 "merge.z.driver="}));
    // Git LFS's filter as it installs it stays; any other value of it does not.
    EXPECT_EQ(extra({{"filter.lfs.clean", "git-lfs clean -- %f"},
                     {"filter.lfs.smudge", "git-lfs smudge -- %f"},
                     {"filter.lfs.process", "git-lfs filter-process"}}),
              V{});
    EXPECT_EQ(extra({{"filter.lfs.process", "git-lfs filter-process"}, {"filter.lfs.process", "run"}}),
              V{"filter.lfs.process="});
    EXPECT_EQ(extra({{"filter.lfs.process", "run"}, {"filter.lfs.process", "git-lfs filter-process"}}), V{})
        << "the last value is the one git uses";
    // A submodule's update mode runs a program only as "!command".
    EXPECT_EQ(extra({{"submodule.a.update", "!run"}, {"submodule.b.update", "rebase"}}), V{"submodule.a.update=none"});

    const auto fixed = git_confined_settings({});
    auto has = [&](const std::string& key, const std::string& value) {
        for (const auto& s : fixed)
            if (s.key == key && s.value == value) return true;
        return false;
    };
    EXPECT_TRUE(has("core.hookspath", "/dev/null"));
    EXPECT_TRUE(has("credential.helper", ""));
}

TEST(GitConfinedEnv, GitReadsTheOverridesAsGiven) {
    test::TempHome home;
    TestRepo repo;
    const auto env = git_confined_env({{"orv.quote", "it's \"here\""}, {"orv.empty", ""}});
    auto out = git_run_cli(repo.str(), {"config", "--get-regexp", "^orv\\."}, env);
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(out->stdout_text, "orv.quote it's \"here\"\norv.empty \n") << out->stderr_text;
}

} // namespace
} // namespace orv::git
