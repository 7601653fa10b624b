// The boot pass over the configured repositories: its events, and the store it fills.
#include "analytics/sync_task.hpp"

#include <csignal>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "analytics/store.hpp"
#include "config/app_config.hpp"
#include "support/git_repo.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::analytics {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TempHome;
using test::TestRepo;
using test::write_file;

struct Recorder {
    std::mutex mu;
    std::vector<std::string> events; // "name payload"
    explicit Recorder(const shell::AppHandle& app) {
        app.listen([this](std::string_view event, const std::string& payload) {
            if (!event.starts_with("analytics::sync::batch_")) return;
            std::lock_guard lock(mu);
            events.push_back(std::string(event) + " " + payload);
        });
    }
};

std::int64_t commits_of(const std::string& repo) {
    return with_store([&](sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM commits WHERE repo_path = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, repo.c_str(), -1, SQLITE_TRANSIENT);
        std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    });
}

// A configuration naming one repository with one commit.
void configure_one_repo(TestRepo& repo) {
    repo.write("f.txt", "x");
    repo.commit("one");
    auto cfg = config::app_config_new();
    cfg.extra_paths = {repo.str()};
    ASSERT_TRUE(config::app_config_save(cfg));
}

TEST(AnalyticsBootPass, ReportsEveryRepositoryWhetherItsSyncSucceededOrNot) {
    TempHome home;
    TempDir root("orv-boot-pass");
    // Discovery lists by name: a, b (a ".git" that is no repository, so its sync fails), c.
    auto make = [&](const std::string& name, int commits) {
        TestRepo repo;
        for (int i = 0; i < commits; ++i) {
            repo.write("f.txt", std::to_string(i));
            repo.commit("c" + std::to_string(i));
        }
        fs::rename(repo.path(), root / name);
        fs::create_directories(repo.path()); // for the TempDir to remove
        return fs::canonical(root / name).string();
    };
    const std::string a = make("a", 2);
    fs::create_directories(root / "b" / ".git");
    const std::string c = make("c", 3);
    auto cfg = config::app_config_new();
    cfg.roots = {root.path().string()};
    ASSERT_TRUE(config::app_config_save(cfg));
    ASSERT_EQ(discovered_repo_paths().value().size(), 3u);

    shell::AppHandle app;
    Recorder rec(app);
    std::atomic<bool> stopping{false};
    analytics_boot_pass_run(app, stopping);
    EXPECT_EQ(rec.events, (std::vector<std::string>{
                              R"(analytics::sync::batch_start {"total":3})",
                              R"(analytics::sync::batch_progress {"completed":1,"total":3})",
                              R"(analytics::sync::batch_progress {"completed":2,"total":3})",
                              R"(analytics::sync::batch_progress {"completed":3,"total":3})",
                              R"(analytics::sync::batch_done {"total":3})",
                          }));
    EXPECT_EQ(commits_of(a), 2);
    EXPECT_EQ(commits_of(c), 3);
}

TEST(AnalyticsBootPass, NoRepositoriesOrAnUnreadableConfigurationSayNothing) {
    for (bool damaged : {false, true}) {
        TempHome home;
        if (damaged) write_file(config::app_config_path().value(), "roots = [unclosed");
        shell::AppHandle app;
        Recorder rec(app);
        std::atomic<bool> stopping{false};
        analytics_boot_pass_run(app, stopping);
        EXPECT_TRUE(rec.events.empty()) << damaged;
    }
}

TEST(AnalyticsBootPass, TheScheduledPassBeginsNoEarlierThanTwoSecondsLater) {
    TempHome home;
    TestRepo repo;
    configure_one_repo(repo);

    shell::AppHandle app;
    std::promise<std::chrono::steady_clock::time_point> first;
    std::promise<void> done;
    bool seen_first = false;
    app.listen([&](std::string_view event, const std::string&) {
        if (!std::exchange(seen_first, true)) first.set_value(std::chrono::steady_clock::now());
        if (event == "analytics::sync::batch_done") done.set_value();
    });
    const auto scheduled = std::chrono::steady_clock::now();
    auto pass = analytics_boot_pass(app);
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_GE(first.get_future().get() - scheduled, kBootPassDelay);
    pass->stop();
}

TEST(AnalyticsBootPass, TheProgramRunsItOnceAfterStartUp) {
    TempHome home;
    TestRepo repo;
    configure_one_repo(repo);

    test::Program program({"--headless"});
    EXPECT_TRUE(program.wait_for_line("analytics indexer boot pass done: 1 repos"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}

} // namespace
} // namespace orv::analytics
