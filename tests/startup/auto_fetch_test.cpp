#include "startup/auto_fetch.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "config/app_config.hpp"
#include "core/json.hpp"
#include "startup/setup.hpp"
#include "support/git_repo.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
using test::git_in;
using test::TempDir;
using test::TempHome;
using test::TestRepo;

constexpr auto kDeadline = std::chrono::seconds(90);

// Events and notifications as they arrive, with waits that end when a condition holds.
struct Recorder {
    std::mutex mu;
    std::condition_variable changed;
    std::vector<std::pair<std::string, Json>> events;
    std::vector<std::string> texts; // the payloads as sent, for their key order
    std::vector<std::pair<std::string, std::string>> notes;

    void listen(const shell::AppHandle& app) {
        app.listen([this](std::string_view name, const std::string& payload) {
            std::lock_guard lock(mu);
            events.emplace_back(std::string(name), *codec::parse(payload));
            texts.push_back(payload);
            changed.notify_all();
        });
    }
    NotifyFn notifier() {
        return [this](std::string title, std::string body) {
            std::lock_guard lock(mu);
            notes.emplace_back(std::move(title), std::move(body));
            changed.notify_all();
        };
    }
    // Also re-checks now and then: some conditions (files, the fetch gate) change unannounced.
    template <class Pred> bool wait(Pred pred) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        std::unique_lock lock(mu);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        return true;
    }
    // How many `auto_fetch::result` events carried this behind count.
    std::size_t results_with_behind(std::uint32_t behind) const {
        std::size_t n = 0;
        for (const auto& [name, p] : events)
            if (name == "auto_fetch::result" && p.value("behind", 99u) == behind) ++n;
        return n;
    }
};

// An upstream bare repository, a clone of it under the configured root, and a second clone
// that publishes new upstream commits.
struct AutoFetchTest : ::testing::Test {
    TempHome home;
    TestRepo upstream{true};
    TestRepo author;
    TempDir root{"orv-root"};
    fs::path work = root / "work";
    shell::AppHandle app;
    Recorder rec;

    void SetUp() override {
        author.git({"remote", "add", "origin", upstream.str()});
        publish(1);
        ASSERT_EQ(git_in(root.path(), {"clone", "-q", upstream.str(), "work"}).code, 0);
        rec.listen(app);
    }

    int published = 0;
    void publish(int commits) {
        for (int i = 0; i < commits; ++i) {
            author.write("f.txt", std::to_string(++published));
            author.commit("upstream work");
        }
        author.git({"push", "-q", "origin", "main"});
    }

    // Replaces the whole file at once: the loop may read it at any moment.
    void configure(std::uint32_t interval, const fs::path& repos_root = {}) {
        auto cfg = config::app_config_new();
        cfg.roots = {(repos_root.empty() ? root.path() : repos_root).string()};
        cfg.auto_fetch_interval_secs = interval;
        write_config(*config::app_config_encode(cfg));
    }
    void write_config(const std::string& text) {
        auto path = *config::app_config_path();
        test::write_file(path.string() + ".new", text);
        fs::rename(path.string() + ".new", path);
    }

    // A clone whose remote is gone and a folder that looks like a repository but is none.
    void add_failing_repositories() {
        ASSERT_EQ(git_in(root.path(), {"clone", "-q", upstream.str(), "lost"}).code, 0);
        ASSERT_EQ(git_in(root / "lost", {"remote", "set-url", "origin", (root / "gone").string()}).code, 0);
        test::write_file(root / "broken" / ".git", "");
    }

    std::shared_ptr<AutoFetchLoop> start(
        std::function<bool()> focused = [] { return false; },
        std::shared_ptr<mcp::McpState> mcp = std::make_shared<mcp::McpState>()) {
        AutoFetchHooks hooks;
        hooks.main_window_focused = std::move(focused);
        hooks.notify = rec.notifier();
        hooks.idle_recheck = std::chrono::milliseconds(20);
        return AutoFetchLoop::start(app, std::move(mcp), std::move(hooks));
    }
};

TEST_F(AutoFetchTest, FetchesEachPassAndNotifiesOnceWhenUpstreamGrows) {
    configure(1);
    auto loop = start();
    ASSERT_TRUE(rec.wait([&] { return rec.results_with_behind(0) >= 1; }));
    {
        std::lock_guard lock(rec.mu);
        EXPECT_EQ(rec.texts[0], R"({"path":")" + fs::canonical(work).string() +
                                    R"(","name":"work","ahead":0,"behind":0,"source":"auto"})");
        EXPECT_TRUE(rec.notes.empty()); // the first pass only learns the counts
    }

    publish(3);
    ASSERT_TRUE(rec.wait([&] { return !rec.notes.empty(); }));
    {
        std::lock_guard lock(rec.mu);
        EXPECT_GE(rec.results_with_behind(3), 1u);
        EXPECT_EQ(rec.notes[0],
                  std::make_pair(std::string("work: new activity"), std::string("3 new commits on upstream")));
    }

    // Growing again inside the quiet period: the events carry it, no second notification. A
    // later pass's event proves the pass that saw 5 has finished its notification step.
    publish(2);
    ASSERT_TRUE(rec.wait([&] { return rec.results_with_behind(5) >= 2; }));
    loop->stop();
    std::lock_guard lock(rec.mu);
    EXPECT_EQ(rec.notes.size(), 1u);
    EXPECT_EQ(git_in(work, {"rev-parse", "origin/main"}).out, author.git({"rev-parse", "HEAD"}));
}

TEST_F(AutoFetchTest, LocalCommitNotifiesWithTheAheadCount) {
    configure(1);
    auto loop = start();
    ASSERT_TRUE(rec.wait([&] { return rec.results_with_behind(0) >= 1; }));
    std::ofstream(work / "local.txt") << "mine\n";
    ASSERT_EQ(git_in(work, {"add", "-A"}).code, 0);
    ASSERT_EQ(git_in(work, {"commit", "-q", "-m", "local"}).code, 0);
    ASSERT_TRUE(rec.wait([&] { return !rec.notes.empty(); }));
    loop->stop();
    EXPECT_EQ(rec.notes[0].second, "1 commits ahead of upstream");
}

TEST_F(AutoFetchTest, IdlesUntilTheConfigurationGivesAnInterval) {
    // An interval of 0 and a configuration that does not load both switch fetching off; the
    // loop keeps re-reading, so a fixed configuration takes effect without a restart.
    for (bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        if (unreadable)
            write_config("roots = [not toml");
        else
            configure(0);
        auto loop = start();
        configure(1);
        ASSERT_TRUE(rec.wait([&] { return rec.results_with_behind(0) >= 1; }));
        loop->stop();
        std::lock_guard lock(rec.mu);
        rec.events.clear();
        rec.texts.clear();
    }
}

TEST_F(AutoFetchTest, SkipsPassesWhileTheFocusedWindowRunsABatch) {
    configure(1);
    auto mcp = std::make_shared<mcp::McpState>();
    mcp->write([](mcp::McpStateInner& s) { s.ui.batch_running = "fetch"; });
    std::atomic<int> checks{0};
    auto loop = start(
        [&] {
            ++checks;
            std::lock_guard lock(rec.mu);
            rec.changed.notify_all();
            return true;
        },
        mcp);
    ASSERT_TRUE(rec.wait([&] { return checks >= 2; }));
    {
        std::lock_guard lock(rec.mu);
        EXPECT_TRUE(rec.events.empty());
    }
    mcp->write([](mcp::McpStateInner& s) { s.ui.batch_running.reset(); });
    ASSERT_TRUE(rec.wait([&] { return rec.results_with_behind(0) >= 1; }));
    loop->stop();
}

TEST_F(AutoFetchTest, FailedFetchesAndStatusesAreLoggedWithTheRepository) {
    using ::testing::ElementsAre;
    using ::testing::HasSubstr;
    using ::testing::StartsWith;
    add_failing_repositories();
    const auto lost = fs::canonical(root / "lost").string(), broken = fs::canonical(root / "broken").string();
    configure(1);
    test::LogCapture log("orvane_lib");
    auto loop = start();
    const bool logged = log.wait_for_warnings(3);
    loop->stop(); // before the capture goes, whatever came
    ASSERT_TRUE(logged);
    auto first_pass = log.warnings();
    first_pass.resize(3);
    std::sort(first_pass.begin(), first_pass.end());
    EXPECT_THAT(first_pass, ElementsAre(StartsWith("auto-fetch: fetch of " + broken + " failed"),
                                        StartsWith("auto-fetch: fetch of " + lost + " failed (exit 128): "),
                                        StartsWith("auto-fetch: status of " + broken + " failed: ")));
    EXPECT_THAT(first_pass[1], HasSubstr("does not appear to be a git repository"));
    // The repository that fetched cleanly is not named, and its event still came.
    for (const auto& w : log.warnings())
        EXPECT_THAT(w, ::testing::Not(HasSubstr(fs::canonical(work).string()))) << w;
    std::lock_guard lock(rec.mu);
    EXPECT_GE(rec.results_with_behind(0), 1u);
}

TEST_F(AutoFetchTest, TrayActionsLogTheRepositoriesThatFailed) {
    add_failing_repositories();
    configure(0);
    test::LogCapture log("orvane_lib");
    tray_fetch_all(app);
    tray_status_summary(app, [](std::string, std::string) {});
    std::vector<std::string> named;
    for (const auto& w : log.warnings())
        named.push_back(w.substr(0, w.find(" failed")));
    std::sort(named.begin(), named.end());
    const auto lost = fs::canonical(root / "lost").string(), broken = fs::canonical(root / "broken").string();
    EXPECT_EQ(named, (std::vector<std::string>{"tray fetch_all: fetch of " + broken, "tray fetch_all: fetch of " + lost,
                                               "tray status_summary: status of " + broken}));
}

// Makes fetches of `work` hold in upload-pack until released, counting how many started.
struct HeldFetches {
    TempDir dir{"orv-hold"};
    fs::path marks = dir / "marks", release = dir / "release", script = dir / "upload-pack";

    explicit HeldFetches(const fs::path& repo) {
        test::write_file(script, "#!/bin/sh\necho x >> '" + marks.string() + "'\nwhile [ ! -e '" + release.string() +
                                     "' ]; do sleep 0.02; done\nexec git upload-pack \"$@\"\n");
        fs::permissions(script, fs::perms::owner_all);
        EXPECT_EQ(git_in(repo, {"config", "remote.origin.uploadpack", script.string()}).code, 0);
    }
    long started() const {
        if (!fs::exists(marks)) return 0;
        auto text = test::read_file(marks);
        return std::count(text.begin(), text.end(), '\n');
    }
    void let_go() const { test::write_file(release, ""); }
};

TEST_F(AutoFetchTest, FetchesOfOneRepositoryNeverOverlap) {
    // The second fetch must wait at the gate instead of starting its own upload-pack.
    HeldFetches held(work);
    const std::string path = work.string();
    std::atomic<int> done{0};
    auto fetch = [&] {
        runtime::spawn_blocking([&] {
            (void)fetch_repository(path);
            ++done;
            std::lock_guard lock(rec.mu);
            rec.changed.notify_all();
        });
    };
    fetch();
    ASSERT_TRUE(rec.wait([&] { return held.started() == 1; }));
    fetch();
    ASSERT_TRUE(rec.wait([&] { return fetches_waiting(path) == 1; }));
    EXPECT_EQ(held.started(), 1);
    held.let_go();
    ASSERT_TRUE(rec.wait([&] { return done == 2; }));
    EXPECT_EQ(held.started(), 2);
    EXPECT_EQ(fetches_waiting(path), 0u);
}

TEST_F(AutoFetchTest, StopWaitsForTheRepositoryUnderWayAndEndsTheLoop) {
    HeldFetches held(work);
    configure(1);
    auto loop = start();
    ASSERT_TRUE(rec.wait([&] { return held.started() == 1; }));
    configure(3600); // however late stop comes, no second pass could start before it
    std::atomic<bool> stopped{false};
    runtime::spawn_blocking([&] {
        loop->stop();
        stopped = true;
        std::lock_guard lock(rec.mu);
        rec.changed.notify_all();
    });
    held.let_go();
    ASSERT_TRUE(rec.wait([&] { return stopped.load(); }));
    // The repository under way was finished before stop returned, and nothing started after.
    std::lock_guard lock(rec.mu);
    EXPECT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(held.started(), 1);
}

TEST_F(AutoFetchTest, TrayFetchAllFetchesEveryRepositoryThenSaysDone) {
    ASSERT_EQ(git_in(root.path(), {"clone", "-q", upstream.str(), "second"}).code, 0);
    configure(0);
    publish(1);
    on_tray_menu_event(app, "fetch_all");
    ASSERT_TRUE(rec.wait([&] { return !rec.events.empty() && rec.events.back().first == "tray::fetch-all-done"; }));
    std::lock_guard lock(rec.mu);
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.texts[0],
              R"({"path":")" + fs::canonical(root / "second").string() + R"(","name":"second","source":"tray"})");
    EXPECT_EQ(rec.events[1].second["name"], "work");
    EXPECT_TRUE(rec.events[2].second.is_null());
    const auto head = author.git({"rev-parse", "HEAD"});
    for (const char* name : {"work", "second"})
        EXPECT_EQ(git_in(root / name, {"rev-parse", "origin/main"}).out, head) << name;
}

TEST_F(AutoFetchTest, TrayActionsStopSilentlyWithoutAConfiguration) {
    write_config("roots = [not toml");
    std::vector<std::pair<std::string, std::string>> notes;
    tray_fetch_all(app);
    tray_status_summary(app, [&](std::string t, std::string b) { notes.emplace_back(t, b); });
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(notes.empty());
}

TEST_F(AutoFetchTest, StatusSummaryCountsEveryRepositoryItCouldRead) {
    struct Case {
        bool populate;
        const char* title;
        const char* body;
    };
    for (const auto& c : {Case{false, "Orvane status (0 repos)", "0 repos clean, 0 dirty, 0 ahead, 0 behind"},
                          Case{true, "Orvane status (4 repos)", "2 repos clean, 1 dirty, 1 ahead, 1 behind"}}) {
        TempDir summary_root{"orv-summary"};
        if (c.populate) {
            for (const char* name : {"behind", "dirty", "ahead"})
                ASSERT_EQ(git_in(summary_root.path(), {"clone", "-q", upstream.str(), name}).code, 0);
            publish(1);
            git_in(summary_root / "behind", {"fetch", "-q"});
            test::write_file(summary_root / "dirty" / "new.txt", "x");
            git_in(summary_root / "ahead", {"commit", "-q", "--allow-empty", "-m", "local"});
            // Discovered (it has a .git entry) but no repository: counts in the total only.
            test::write_file(summary_root / "broken" / ".git", "");
        }
        configure(0, summary_root.path());
        std::vector<std::pair<std::string, std::string>> notes;
        tray_status_summary(app, [&](std::string t, std::string b) { notes.emplace_back(t, b); });
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].first, c.title);
        EXPECT_EQ(notes[0].second, c.body);
    }
}

} // namespace
} // namespace orv::startup
