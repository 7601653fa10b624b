// Handing repository items to the desktop: the programs started and the argument vectors and
// working folders they receive, seen by stand-in scripts put first on PATH.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "dispatch/dispatcher.hpp"
#include "repo/status_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;
namespace fs = std::filesystem;

// Error answers pass through the user-facing redaction, which trims a closing ")" at the end.
using status_calls::call;

// Waits for a file the started program writes; the bound only turns a hang into a failure.
bool appears(const fs::path& p) {
    for (int i = 0; i < 30000 && !fs::exists(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fs::exists(p);
}

using test::ScopedEnv;

// A folder of stand-in programs as the only PATH: each writes its arguments, one a line, and
// its working folder into the output folder, then marks that it ran.
struct RepoReveal : status_calls::RepoFixture {
    TempDir bin{"orv-bin"};
    TempDir out{"orv-out"};
    ScopedEnv out_env{"ORV_FAKE_OUT", out.path().c_str()};
    ScopedEnv path_env{"PATH", bin.path().c_str()};

    void fake(const std::string& name, const std::string& extra = "") {
        const std::string to = "\"$ORV_FAKE_OUT/" + name;
        write_file(bin / name, "#!/bin/sh\n: > " + to + ".args\"\nfor a; do printf '%s\\n' \"$a\" >> " + to +
                                   ".args\"; done\npwd -P > " + to + ".cwd\"\n" + extra + ": > " + to + ".done\"\n");
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    std::string ran(const std::string& name) {
        EXPECT_TRUE(appears(out / (name + ".done"))) << name << " did not run";
        return read_file(out / (name + ".args"));
    }
};

TEST_F(RepoReveal, RevealOpensTheFolderThatHoldsTheFile) {
    fake("xdg-open");
    repo.write("src/a.txt", "a");
    const fs::path canonical = fs::canonical(repo.path());
    EXPECT_TRUE(call("reveal_repo_file", {{"path", repo.str()}, {"file", "src\\a.txt"}}).value.is_null());
    EXPECT_EQ(ran("xdg-open"), (canonical / "src").string() + "\n");

    fs::remove(out / "xdg-open.done");
    EXPECT_TRUE(call("reveal_repo_file", {{"path", repo.str()}, {"file", ""}}).value.is_null());
    EXPECT_EQ(ran("xdg-open"), canonical.parent_path().string() + "\n") << "the repository itself, in its parent";
}

TEST_F(RepoReveal, RevealFallsBackToGioAndFailsWhenNeitherExists) {
    repo.write("a.txt", "a");
    EXPECT_EQ(call("reveal_repo_file", {{"path", repo.str()}, {"file", "a.txt"}}).value,
              "io error: No such file or directory (os error 2");
    fake("gio");
    EXPECT_TRUE(call("reveal_repo_file", {{"path", repo.str()}, {"file", "a.txt"}}).value.is_null());
    EXPECT_EQ(ran("gio"), "open\n" + fs::canonical(repo.path()).string() + "\n");
}

TEST_F(RepoReveal, RevealStartsNothingForAPathOutsideOrMissing) {
    fake("xdg-open");
    EXPECT_EQ(call("reveal_repo_file", {{"path", repo.str()}, {"file", ".."}}).value,
              "invalid argument: path '..' escapes the repo root");
    EXPECT_EQ(call("reveal_repo_file", {{"path", repo.str()}, {"file", "nope\\x"}}).value,
              "path 'nope/x' not found: No such file or directory (os error 2");
    EXPECT_FALSE(fs::exists(out / "xdg-open.args"));
}

TEST_F(RepoReveal, OpenInShellStartsTheTerminalInTheFolderAndDoesNotWaitForIt) {
    ScopedEnv terminal("TERMINAL", nullptr);
    const fs::path folder = fs::canonical(repo.path()) / "it's \"here\"";
    fs::create_directories(folder);
    const fs::path fifo = out / "release";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fake("x-terminal-emulator", ": > \"$ORV_FAKE_OUT/started\"\nread line < \"$ORV_FAKE_OUT/release\"\n");
    // Whatever happens below, the stand-in is not left waiting for ever.
    struct Release {
        fs::path fifo;
        ~Release() {
            int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                [[maybe_unused]] auto n = ::write(fd, "go\n", 3);
                ::close(fd);
            }
        }
    } release{fifo};

    EXPECT_TRUE(call("open_in_shell", {{"path", folder.string()}}).value.is_null());
    ASSERT_TRUE(appears(out / "started"));
    EXPECT_FALSE(fs::exists(out / "x-terminal-emulator.done")) << "the terminal still runs";
    EXPECT_EQ(read_file(out / "x-terminal-emulator.cwd"), folder.string() + "\n");
    EXPECT_EQ(read_file(out / "x-terminal-emulator.args"), "") << "no arguments";
}

TEST_F(RepoReveal, OpenInShellPrefersTerminalVariableAndReportsAMissingFolder) {
    fake("my-term");
    ScopedEnv terminal("TERMINAL", "my-term");
    EXPECT_TRUE(call("open_in_shell", {{"path", repo.str()}}).value.is_null());
    ran("my-term");
    EXPECT_EQ(read_file(out / "my-term.cwd"), fs::canonical(repo.path()).string() + "\n");

    EXPECT_EQ(call("open_in_shell", {{"path", (repo.path() / "missing").string()}}).value,
              "io error: No such file or directory (os error 2");
    EXPECT_EQ(call("open_in_shell", {{"path", ""}}).value, "io error: No such file or directory (os error 2");
    ScopedEnv none("TERMINAL", "no-such-terminal");
    EXPECT_EQ(call("open_in_shell", {{"path", repo.str()}}).value, "io error: No such file or directory (os error 2");
}

} // namespace
} // namespace orv::repo
