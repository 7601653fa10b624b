#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/process.hpp"
#include "support/temp_dir.hpp"

namespace orv::process {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::TempDir;

Options argv(std::vector<std::string> args) {
    Options o;
    o.argv = std::move(args);
    return o;
}

Options sh(const std::string& script) {
    Options o;
    o.argv = {"sh", "-c", script};
    return o;
}

Output run_ok(const Options& o) {
    auto r = run(o);
    EXPECT_TRUE(r) << (r ? "" : r.error().display());
    return r ? std::move(*r) : Output{};
}

// A process that was killed may take a moment to be torn down and reaped by init; this waits
// (bounded) until `pid` is gone or a zombie.
bool process_ended(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
        auto close = stat.rfind(')');
        if (stat.empty() || close == std::string::npos) return true;
        char state = stat[close + 2];
        if (state == 'Z' || state == 'X') return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(ProcessRun, ExitStatusIsAResultNotAnError) {
    struct Case {
        const char* script;
        std::optional<int> exit_code;
        std::optional<int> signal;
    };
    const Case cases[] = {
        {"exit 0", 0, std::nullopt},
        {"exit 3", 3, std::nullopt},
        {"exit 255", 255, std::nullopt},
        {"kill -TERM $$", std::nullopt, SIGTERM},
    };
    for (const auto& c : cases) {
        auto out = run_ok(sh(c.script));
        EXPECT_EQ(out.exit_code, c.exit_code) << c.script;
        EXPECT_EQ(out.signal, c.signal) << c.script;
        EXPECT_EQ(out.success(), c.exit_code == 0) << c.script;
        EXPECT_FALSE(out.timed_out);
    }
}

TEST(ProcessRun, CapturesBothStreamsApart) {
    auto out = run_ok(sh("printf 'to out'; printf 'to err' >&2"));
    EXPECT_EQ(out.out, "to out");
    EXPECT_EQ(out.err, "to err");
}

TEST(ProcessRun, StartFailuresAreIoErrorsOfTheStartStage) {
    TempDir dir;
    test::write_file(dir / "not-executable", "#!/bin/sh\n");
    struct Case {
        Options opts;
        const char* display;
    };
    Options missing_cwd = sh("true");
    missing_cwd.cwd = dir / "nowhere";
    Options no_exec;
    no_exec.argv = {(dir / "not-executable").string()};
    const Case cases[] = {
        {argv({"orv-no-such-program"}), "io error: No such file or directory (os error 2)"},
        {argv({"/no/such/dir/tool"}), "io error: No such file or directory (os error 2)"},
        {missing_cwd, "io error: No such file or directory (os error 2)"},
        {no_exec, "io error: Permission denied (os error 13)"},
    };
    for (const auto& c : cases) {
        auto r = run_staged(c.opts);
        ASSERT_FALSE(r) << c.display;
        EXPECT_EQ(r.error().stage, Stage::Start);
        EXPECT_EQ(r.error().error.display(), c.display);
    }
    auto empty = run(Options{});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().display(), "invalid argument: command is required");
}

TEST(ProcessRun, StdinIsTheGivenBytesOrTheNullDevice) {
    Options cat;
    cat.argv = {"cat"};
    cat.stdin_data = std::string("line one\nline two\0tail", 23);
    EXPECT_EQ(run_ok(cat).out, *cat.stdin_data);

    // Without stdin data the child reads end-of-file at once and never has a terminal.
    auto out = run_ok(sh("cat; if [ -t 0 ]; then echo tty; else echo no-tty; fi"));
    EXPECT_EQ(out.out, "no-tty\n");

    // More than a pipe holds, while the child is writing back just as much.
    Options big;
    big.argv = {"cat"};
    big.stdin_data = std::string(1 << 20, 'x');
    big.stdout_cap = 2 << 20;
    auto echoed = run_ok(big);
    EXPECT_EQ(echoed.out.size(), std::size_t{1} << 20);
    EXPECT_FALSE(echoed.stdin_unread);
}

TEST(ProcessRun, ChildThatStopsReadingStdinIsNoError) {
    Options o;
    o.argv = {"head", "-c", "1"};
    o.stdin_data = std::string(4 << 20, 'y');
    auto out = run_ok(o);
    EXPECT_EQ(out.out, "y");
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_TRUE(out.stdin_unread);
}

TEST(ProcessRun, EnvironmentIsInheritedWithOverridesAndRemovals) {
    setenv("ORV_PROCESS_TEST_KEEP", "kept", 1);
    setenv("ORV_PROCESS_TEST_GONE", "present", 1);
    setenv("ORV_PROCESS_TEST_OVER", "old", 1);
    Options o = sh("printf '%s|%s|%s|%s' \"$ORV_PROCESS_TEST_KEEP\" \"${ORV_PROCESS_TEST_GONE-unset}\" "
                   "\"$ORV_PROCESS_TEST_OVER\" \"$ORV_PROCESS_TEST_NEW\"");
    o.env_remove = {"ORV_PROCESS_TEST_GONE"};
    o.env_set = {
        {"ORV_PROCESS_TEST_OVER", "first"}, {"ORV_PROCESS_TEST_NEW", "a=b c"}, {"ORV_PROCESS_TEST_OVER", "new"}};
    EXPECT_EQ(run_ok(o).out, "kept|unset|new|a=b c");
    unsetenv("ORV_PROCESS_TEST_KEEP");
    unsetenv("ORV_PROCESS_TEST_GONE");
    unsetenv("ORV_PROCESS_TEST_OVER");
}

TEST(ProcessRun, ProgramIsLookedUpOnTheChildsPath) {
    TempDir dir;
    test::write_file(dir / "bin" / "orv-fake-tool", "#!/bin/sh\necho fake \"$@\"\n");
    fs::permissions(dir / "bin" / "orv-fake-tool", fs::perms::owner_all);
    Options o;
    o.argv = {"orv-fake-tool", "a b", "c"};
    o.env_set = {{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"}};
    EXPECT_EQ(run_ok(o).out, "fake a b c\n");
}

TEST(ProcessRun, RunsInTheGivenWorkingDirectory) {
    TempDir dir;
    Options o;
    o.argv = {"pwd", "-P"};
    o.cwd = dir.path();
    EXPECT_EQ(run_ok(o).out, fs::canonical(dir.path()).string() + "\n");
}

TEST(ProcessRun, OutputBeyondTheCapIsReadAndDropped) {
    struct Case {
        std::size_t bytes;
        std::size_t kept;
        bool truncated;
    };
    const Case cases[] = {
        {262144, 262144, false},
        {262145, 262144, true},
        {3 << 20, 262144, true}, // far more than a pipe holds: the child must not block
    };
    for (const auto& c : cases) {
        auto out = run_ok(sh("head -c " + std::to_string(c.bytes) + " /dev/zero; echo done >&2"));
        EXPECT_EQ(out.out.size(), c.kept) << c.bytes;
        EXPECT_EQ(out.out_truncated, c.truncated) << c.bytes;
        EXPECT_EQ(out.err, "done\n");
        EXPECT_FALSE(out.err_truncated);
    }
    Options small = sh("echo 0123456789abcdef >&2");
    small.stderr_cap = 10;
    auto out = run_ok(small);
    EXPECT_EQ(out.err, "0123456789");
    EXPECT_TRUE(out.err_truncated);
}

TEST(ProcessRun, TimeOutKillsTheTool) {
    Options o;
    o.argv = {"sleep", "300"};
    o.timeout = 200ms;
    auto out = run_ok(o);
    EXPECT_TRUE(out.timed_out);
    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(out.exit_code, std::nullopt);
    EXPECT_EQ(out.signal, SIGKILL);
}

TEST(ProcessRun, LinesStreamWhileTheChildRuns) {
    TempDir dir;
    const fs::path flag = dir / "flag";
    // The child waits for a file that only the line callback creates: without live streaming
    // it would wait until the time-out.
    Options o = sh("echo ready; printf 'crlf\\r\\n' >&2; while [ ! -e \"$0\" ]; do sleep 0.01; done; printf 'last'");
    o.argv.push_back(flag.string());
    o.timeout = 60s;
    std::vector<std::string> out_lines, err_lines;
    o.on_line = [&](Stream s, std::string_view line) {
        (s == Stream::Stdout ? out_lines : err_lines).emplace_back(line);
        if (line == "ready") test::write_file(flag, "");
    };
    auto out = run_ok(o);
    EXPECT_FALSE(out.timed_out);
    EXPECT_EQ(out_lines, (std::vector<std::string>{"ready", "last"}));
    EXPECT_EQ(err_lines, (std::vector<std::string>{"crlf"}));
    EXPECT_EQ(out.out, "ready\nlast");
}

TEST(ProcessRun, CancelKillsTheWholeProcessGroup) {
    std::atomic<bool> cancel{false};
    Options o = sh("sleep 300 & echo $!; wait");
    o.cancel = &cancel;
    o.on_line = [&](Stream, std::string_view) { cancel = true; };
    auto out = run_ok(o);
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(out.timed_out);
    EXPECT_EQ(out.signal, SIGKILL);
    // What the tool wrote before it was stopped is kept; its background child died with it.
    ASSERT_FALSE(out.out.empty());
    EXPECT_TRUE(process_ended(std::stoi(out.out)));
}

TEST(ProcessRun, DoesNotWaitForABackgroundChildHoldingThePipes) {
    auto out = run_ok(sh("sleep 300 & echo $!"));
    EXPECT_EQ(out.exit_code, 0);
    ASSERT_FALSE(out.out.empty());
    pid_t straggler = std::stoi(out.out);
    ::kill(straggler, SIGKILL);
    EXPECT_TRUE(process_ended(straggler));
}

TEST(ProcessRun, ParentDescriptorsDoNotLeakIntoTheChild) {
    int fd = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(fd, 3);
    auto out = run_ok(sh("if [ -e /proc/$$/fd/" + std::to_string(fd) + " ]; then echo leaked; else echo clean; fi"));
    ::close(fd);
    EXPECT_EQ(out.out, "clean\n");
}

} // namespace
} // namespace orv::process
