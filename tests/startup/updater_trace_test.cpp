// The updater trace log and the update relaunch watcher, the watcher's script run for real
// against a small program file built by the test.
#include "startup/updater_trace.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "core/process.hpp"
#include "core/text.hpp"
#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::TempHome;
using test::write_file;

using test::ScopedEnv;

dispatch::Reply call(const char* name, const Json& args) {
    shell::AppHandle app;
    return dispatch::run_command(*dispatch::find_command(name), args, false, app);
}

TEST(UpdaterTrace, WritesOneLinePerCallOnlyWhileTheSwitchIsOn) {
    TempHome home;
    const fs::path log = home.data() / "wexholt" / "orvane" / "updater.log";
    for (const char* off : {static_cast<const char*>(nullptr), "", "Yes", "0", "on ", "True"}) {
        ScopedEnv env("ORV_UPDATER_TRACE", off);
        auto r = call("updater_trace", {{"message", "quiet"}});
        EXPECT_TRUE(r.ok && r.value.is_null()) << (off ? off : "(unset)");
    }
    EXPECT_FALSE(fs::exists(log));

    const std::vector<std::string> on = {"1", "on", "ON", "yes", "YES", "true", "TRUE"};
    for (const auto& value : on) {
        ScopedEnv env("ORV_UPDATER_TRACE", value.c_str());
        auto r = call("updater_trace", {{"message", "step " + value}});
        EXPECT_TRUE(r.ok && r.value.is_null()) << value;
    }
    const std::string written = read_file(log);
    auto lines = text::split(written, '\n');
    ASSERT_EQ(lines.size(), on.size() + 1);
    EXPECT_EQ(lines.back(), "");
    const std::regex line(R"(\[(\d+)\]\[pid=(\d+)\] step (.*))");
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    for (std::size_t i = 0; i < on.size(); ++i) {
        std::smatch m;
        const std::string text(lines[i]);
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_LE(std::stoll(m[1]), now_ms);
        EXPECT_GT(std::stoll(m[1]), now_ms - 3'600'000);
        EXPECT_EQ(m[2], std::to_string(getpid()));
        EXPECT_EQ(m[3], on[i]);
    }

    auto missing = call("updater_trace", Json::object());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.value.get<std::string>().rfind("invalid args `message` for command `updater_trace`", 0), 0u);
}

TEST(UpdaterTrace, AnUnopenableLogIsSilentlySkipped) {
    TempHome home;
    fs::create_directories(home.data() / "wexholt" / "orvane" / "updater.log"); // a folder where the file goes
    ScopedEnv env("ORV_UPDATER_TRACE", "1");
    auto r = call("updater_trace", {{"message", "x"}});
    EXPECT_TRUE(r.ok && r.value.is_null());
}

// A program file that prints $FAKE_VERSION for --version and otherwise appends its process id
// to $FAKE_MARKER and sleeps.
struct FakeApp {
    TempDir dir{"orv-fake-app"};
    fs::path exe = dir / "it's app";
    fs::path marker = dir / "started";
    bool built = false;

    FakeApp() {
        write_file(dir / "fake.c", R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--version") == 0) {
        const char* v = getenv("FAKE_VERSION");
        if (v && *v) puts(v);
        return 0;
    }
    const char* m = getenv("FAKE_MARKER");
    FILE* f = m ? fopen(m, "a") : NULL;
    if (f) { fprintf(f, "%d\n", (int)getpid()); fclose(f); }
    sleep(60);
    return 0;
}
)");
        process::Options o;
        o.argv = {"cc", "-o", exe.string(), (dir / "fake.c").string()};
        auto r = process::run(o);
        built = r && r->success();
    }
    ~FakeApp() {
        for (pid_t pid : started())
            ::kill(pid, SIGKILL);
    }
    std::vector<pid_t> started() const {
        std::vector<pid_t> out;
        if (!fs::exists(marker)) return out;
        const std::string text = read_file(marker);
        for (auto l : text::split(text, '\n'))
            if (!l.empty()) out.push_back(std::stoi(std::string(l)));
        return out;
    }
    // Runs `script` with sh to its end, the fake's settings in its environment.
    process::Output run_sh(const std::string& script, const std::string& version) const {
        process::Options o;
        o.argv = {"sh", "-c", script};
        o.env_set = {{"FAKE_VERSION", version}, {"FAKE_MARKER", marker.string()}};
        o.timeout = std::chrono::minutes(2);
        return process::run(o).value();
    }
    // Starts the fake by hand and waits until it runs.
    void start() const {
        process::Options o;
        o.argv = {exe.string()};
        o.env_set = {{"FAKE_MARKER", marker.string()}};
        ASSERT_TRUE(process::start_detached(o));
        wait_started();
    }
    // The program writes its marker just after it starts running.
    void wait_started() const {
        for (int i = 0; i < 1500 && started().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

TEST(RelaunchScript, TheVersionCheckAcceptsTheVersionAndItsDottedExtensionsOnly) {
    FakeApp app;
    ASSERT_TRUE(app.built);
    struct Case {
        const char* expected;
        const char* installed;
        bool ready;
    } cases[] = {
        {"2.5.31", "2.5.31", true},  {"2.5.31", "2.5.31.0", true}, {"2.5.31", "2.5.310", false},
        {"2.5.31", "2.5.3", false},  {"2.5.31", "", false},        {"", "", true},
        {"  ", "1.0", true},         {"2.5.31", "v2.5.31", false},
    };
    for (const auto& c : cases) {
        auto script = relaunch_script_parameters(app.exe.string(), c.expected, 0) +
                      std::string(relaunch_script_functions()) + "\nversion_ready && echo ready || echo waiting\n";
        EXPECT_EQ(app.run_sh(script, c.installed).out, c.ready ? "ready\n" : "waiting\n")
            << c.expected << " / " << c.installed;
    }
    // A program file that is not there is never ready, unless no version is expected.
    for (auto [expected, out] : {std::pair{"2.5.31", "waiting\n"}, std::pair{"", "ready\n"}}) {
        auto script = relaunch_script_parameters((app.dir / "missing").string(), expected, 0) +
                      std::string(relaunch_script_functions()) + "\nversion_ready && echo ready || echo waiting\n";
        EXPECT_EQ(app.run_sh(script, "2.5.31").out, out) << expected;
    }
}

TEST(RelaunchScript, TextParametersSurviveQuotes) {
    const std::string path = "/opt/it's \"here\"/$HOME/`x`/orvane";
    auto head = relaunch_script_parameters(path, "1.0'", 42);
    EXPECT_NE(head.find(R"(appPath='/opt/it'\''s "here"/$HOME/`x`/orvane')"), std::string::npos) << head;
    process::Options o;
    o.argv = {"sh", "-c", head + R"(printf '%s|%s|%s' "$appPath" "$expectedVersion" "$oldPid")"};
    EXPECT_EQ(process::run(o).value().out, path + "|1.0'|42");
}

TEST(RelaunchScript, StartsTheReadyProgramOnceAndNeverASecondInstance) {
    FakeApp app;
    ASSERT_TRUE(app.built);
    // The old process has ended (a child already reaped): the ready program is started once.
    pid_t old = ::fork();
    if (old == 0) ::_exit(0);
    ASSERT_GT(old, 0);
    ::waitpid(old, nullptr, 0);
    auto out = app.run_sh(relaunch_script(app.exe.string(), "2.5.31", old), "2.5.31.0");
    EXPECT_EQ(out.exit_code, 0);
    app.wait_started();
    EXPECT_EQ(app.started().size(), 1u);

    // It runs from that path now, so another watcher leaves it alone.
    out = app.run_sh(relaunch_script(app.exe.string(), "", 0), "2.5.31");
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(app.started().size(), 1u);
}

// Whether a process runs with `arg` among its arguments.
bool running_with_argument(const std::string& arg) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto part : text::split(cmdline, '\0'))
            if (part == arg) return true;
    }
    return false;
}

TEST(RelaunchWatcher, WritesTheScriptTracesAndStartsItDetached) {
    TempHome home;
    FakeApp app;
    ASSERT_TRUE(app.built);
    ScopedEnv env("ORV_UPDATER_TRACE", "1");
    // Already running from its path: the watcher finds it and ends without starting another.
    app.start();
    const fs::path script = home.data() / "wexholt" / "orvane" / "relaunch-after-update.sh";
    EXPECT_EQ(relaunch_script_path(), script);
    ASSERT_TRUE(prepare_update_relaunch_for(app.exe, 0, script, std::nullopt));
    EXPECT_EQ(read_file(script), relaunch_script(app.exe.string(), "", 0));
    const std::string log = read_file(home.data() / "wexholt" / "orvane" / "updater.log");
    EXPECT_TRUE(log.ends_with("] relaunch watcher spawning for " + app.exe.string() + " version=-\n")) << log;

    ASSERT_TRUE(prepare_update_relaunch_for(app.exe, 0, script, "2.5.31"));
    EXPECT_EQ(read_file(script), relaunch_script(app.exe.string(), "2.5.31", 0)) << "rewritten on every call";

    // The watchers find the program running and end without starting another.
    for (int i = 0; i < 1500 && running_with_argument(script.string()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(running_with_argument(script.string()));
    EXPECT_EQ(app.started().size(), 1u);
}

TEST(RelaunchWatcher, FailuresAnswerTheirTexts) {
    TempHome home;
    write_file(home.path() / "file", "x");
    auto no_dir = prepare_update_relaunch_for("/opt/orvane", 0, home.path() / "file" / "w.sh", std::nullopt);
    ASSERT_FALSE(no_dir);
    EXPECT_EQ(no_dir.error().payload().rfind("Windows update relaunch watcher directory could not be created: ", 0),
              0u);
    fs::create_directories(home.path() / "dir.sh");
    auto no_file = prepare_update_relaunch_for("/opt/orvane", 0, home.path() / "dir.sh", std::nullopt);
    ASSERT_FALSE(no_file);
    EXPECT_EQ(no_file.error().payload().rfind("Windows update relaunch watcher script could not be written: ", 0), 0u);
    auto bad = prepare_update_relaunch_for("/opt/\xff", 0, home.path() / "w.sh", std::nullopt);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().payload(), "current executable path is not valid UTF-8");

    auto wrong = call("prepare_windows_update_relaunch", {{"version", 3}});
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.value.get<std::string>().rfind("invalid args `version` for command `prepare_windows_update_relaunch`",
                                                   0),
              0u);
}

TEST(Autostart, TheStatusFollowsTheEntry) {
    TempHome home;
    auto status = [] { return call("autostart_status", Json::object()); };
    EXPECT_EQ(status().value, false);
    ASSERT_TRUE(call("autostart_set", {{"enabled", true}}).ok);
    EXPECT_EQ(status().value, true);
    ASSERT_TRUE(call("autostart_set", {{"enabled", false}}).ok);
    EXPECT_EQ(status().value, false);
}

} // namespace
} // namespace orv::startup
