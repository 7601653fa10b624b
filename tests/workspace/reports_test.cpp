#include "core/dates.hpp"
#include "workspace/reports.hpp"

#include "commits.hpp"
#include "config/app_config.hpp"
#include "fixture.hpp"

namespace orv::workspace::test {
namespace {

using orv::test::TempDir;
using orv::test::TestRepo;
using ReportsTest = WorkspaceFixture;

constexpr std::int64_t kNow = 4'000'000'000'000;
constexpr std::int64_t kNowSecs = kNow / 1000;

TEST(Streak, ANoteCountsConsecutiveUtcDays) {
    struct Case {
        StreakInfo stored;
        StreakInfo expected;
    };
    const std::string today = "2024-03-07";
    for (const auto& c : std::vector<Case>{
             {{0, 0, std::nullopt}, {1, 1, today}},
             {{1, 1, today}, {1, 1, today}},
             {{0, 0, today}, {1, 1, today}},
             {{5, 7, "2024-03-06"}, {6, 7, today}},
             {{7, 7, "2024-03-05"}, {1, 7, today}},
             {{3, 3, "2024-03-08"}, {1, 3, today}},
             {{4, 9, "2024-3-7"}, {4, 9, today}},
             {{4, 9, "2024-02-29"}, {1, 9, today}},
             {{4, 4, "not a date"}, {1, 4, today}},
             {{2, 2, "2024-02-30"}, {1, 2, today}},
         }) {
        auto got = streak_after_commit(c.stored, today);
        EXPECT_EQ(json::to_text(codec::encode(got)), json::to_text(codec::encode(c.expected)))
            << json::to_text(codec::encode(c.stored));
    }
    EXPECT_EQ(streak_after_commit({9, 9, "2023-12-31"}, "2024-01-01").current_streak_days, 10);
}

TEST_F(ReportsTest, TheStreakFileIsWrittenByTheFirstNote) {
    const fs::path streak = home.config() / "orvane" / "streak.json";
    EXPECT_EQ(json::to_text(ok("streak_get")),
              R"({"current_streak_days":0,"longest_streak_days":0,"last_commit_date":null})");
    EXPECT_FALSE(fs::exists(streak));
    auto s = ok("streak_note_commit");
    const std::string today = s["last_commit_date"];
    EXPECT_TRUE(today == dates::iso_day(std::chrono::system_clock::now()) ||
                today == dates::iso_day(std::chrono::system_clock::now() - std::chrono::minutes(1)));
    EXPECT_EQ(read_file(streak), "{\n  \"current_streak_days\": 1,\n  \"longest_streak_days\": 1,\n"
                                 "  \"last_commit_date\": \"" +
                                     today + "\"\n}");
    streak_store().reset();
    EXPECT_EQ(ok("streak_get"), s);
}

TEST_F(ReportsTest, ADamagedStreakFileIsKeptAsideWhenTheNextNoteReplacesIt) {
    const fs::path streak = home.config() / "orvane" / "streak.json";
    write_file(streak, R"({"current_streak_days": 4})");
    EXPECT_EQ(ok("streak_get")["current_streak_days"], 0);
    EXPECT_EQ(read_file(streak), R"({"current_streak_days": 4})");
    EXPECT_EQ(ok("streak_note_commit")["longest_streak_days"], 1);
    EXPECT_EQ(read_file(streak.string() + ".unreadable"), R"({"current_streak_days": 4})");
    EXPECT_EQ(streak_load()->current_streak_days, 1);
    EXPECT_EQ(codec::decode_text<StreakInfo>("[1, 2]").error().text(),
              "invalid length 2, expected struct StreakInfo with 3 elements at line 1 column 6");
}

TEST_F(ReportsTest, CommitsAreGroupedByAuthorKey) {
    TestRepo a, b, unborn;
    TempDir plain;
    commit_at(a, kNowSecs - 3600 * 30, "too old", "Ann", "ann@example.com");
    commit_at(a, kNowSecs - 300, "first", "Ann", "ann@example.com");
    commit_at(a, kNowSecs - 200, "second", "Ann", "ann@work.example");
    commit_at(a, kNowSecs - 100, "", "Bob", "");
    auto b1 = commit_at(b, kNowSecs - 50, "in b", "Ann", "ann@example.com");
    std::vector<ConfiguredRepo> repos = {
        {plain.path().string(), "plain"}, {unborn.str(), "unborn"}, {a.str(), "a"}, {b.str(), "b"}};

    auto view = standup_gather(kNow, 0, std::nullopt, repos);
    EXPECT_EQ(view.since_ts, kNow - 24 * 3'600'000);
    std::vector<std::string> keys;
    for (const auto& [k, v] : view.buckets)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Ann <ann@example.com>", "Ann <ann@work.example>", "Bob"}));
    const auto& ann = view.buckets["Ann <ann@example.com>"];
    ASSERT_EQ(ann.size(), 2u);
    EXPECT_EQ(ann[0].summary, "first");
    EXPECT_EQ(ann[1].repo, "b");
    EXPECT_EQ(ann[1].oid, b1);
    EXPECT_EQ(ann[1].short_oid, b1.substr(0, 7));
    EXPECT_EQ(ann[1].timestamp, kNowSecs - 50);
    EXPECT_EQ(ann[1].repo_path, b.str());

    auto report = eod_report_render(view);
    EXPECT_EQ(report.markdown, "# End-of-day report\n\n"
                               "## Ann <ann@example.com> (2 commits)\n- [a] " +
                                   ann[0].short_oid + " first\n- [b] " + ann[1].short_oid +
                                   " in b\n\n"
                                   "## Ann <ann@work.example> (1 commit)\n- [a] " +
                                   view.buckets["Ann <ann@work.example>"][0].short_oid +
                                   " second\n\n"
                                   "## Bob (1 commit)\n- [a] " +
                                   view.buckets["Bob"][0].short_oid + " \n");
    EXPECT_EQ(report.commit_count, 4u);
    EXPECT_EQ(report.repo_count, 2u);

    EXPECT_EQ(standup_gather(kNow, 1000, std::nullopt, repos).since_ts, kNow - 336 * 3'600'000);
    EXPECT_EQ(standup_gather(kNow, 48, std::nullopt, repos).buckets["Ann <ann@example.com>"].size(), 3u);
}

TEST_F(ReportsTest, TheAuthorFilterMatchesEMailOrNameInAnyCase) {
    TestRepo a;
    commit_at(a, kNowSecs - 30, "one", "Zoë Ångström", "zoe@EXAMPLE.org");
    commit_at(a, kNowSecs - 20, "two", "Max", "max@example.net");
    std::vector<ConfiguredRepo> repos = {{a.str(), "a"}};
    for (const auto& [filter, count] : std::vector<std::pair<std::string, std::size_t>>{
             {"ÅNGSTRÖM", 1}, {"example.ORG", 1}, {"EXAMPLE", 2}, {"", 2}, {"nobody", 0}}) {
        auto view = standup_gather(kNow, 0, filter, repos);
        std::size_t n = 0;
        for (const auto& [k, v] : view.buckets)
            n += v.size();
        EXPECT_EQ(n, count) << filter;
    }
}

TEST_F(ReportsTest, AnEmptyWindowSaysSo) {
    auto report = eod_report_render(StandupView{kNow, {}});
    EXPECT_EQ(report.markdown, "# End-of-day report\n\n_No commits in window._");
    EXPECT_EQ(report.commit_count, 0u);
    EXPECT_EQ(report.repo_count, 0u);
    EXPECT_EQ(err("standup_view", {{"req", "x"}}),
              "invalid args `req` for command `standup_view`: invalid type: string \"x\", expected struct StandupReq");
    EXPECT_EQ(err("eod_report", {{"req", {1, nullptr, 3}}}).rfind("invalid args `req` for command `eod_report`: ", 0),
              0u);
}

// The commands read the repositories under the configured roots, with the real clock.
TEST_F(ReportsTest, TheCommandsReadTheConfiguredRepositories) {
    auto empty = ok("eod_report", {{"req", Json::object()}});
    EXPECT_EQ(empty["markdown"], "# End-of-day report\n\n_No commits in window._");
    EXPECT_EQ(ok("standup_view", {{"req", Json::array()}})["buckets"], Json::object());

    TempDir root;
    orv::test::git_in(root.path(), {"init", "-q", "-b", "main", "proj"});
    const fs::path proj = root.path() / "proj";
    const std::int64_t now_secs = dates::unix_ms_now() / 1000;
    orv::test::write_file(proj / "a.txt", "a");
    orv::test::git_in(proj, {"add", "-A"});
    // Dated ahead of every event the other tests recorded, so that it heads the feed.
    const std::string date = std::to_string(now_secs + 3600) + " +0000";
    orv::test::git_in(proj, {"commit", "-q", "-m", "recent work"},
                      {{"GIT_AUTHOR_DATE", date}, {"GIT_COMMITTER_DATE", date}});
    ASSERT_TRUE(config::app_config_update([&](config::AppConfig& c) -> Result<bool> {
        c.roots = {root.path().string()};
        return true;
    }));

    auto view = ok("standup_view", {{"req", {{"hours", 2}}}});
    const auto& commits = view["buckets"]["Test Author <author@example.com>"];
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]["repo"], "proj");
    EXPECT_EQ(commits[0]["summary"], "recent work");
    EXPECT_EQ(commits[0]["timestamp"], now_secs + 3600);
    auto report = ok("eod_report", {{"req", {2, "AUTHOR@"}}});
    EXPECT_EQ(report["commit_count"], 1);
    EXPECT_EQ(report["repo_count"], 1);
    EXPECT_GE(report["generated_ts"].get<std::int64_t>(), report["since_ts"].get<std::int64_t>());

    auto feed = ok("activity_feed", {{"req", {{"hours", 1}}}});
    ASSERT_FALSE(feed["events"].empty());
    const auto& head = feed["events"][0];
    EXPECT_EQ(head["kind"], "commit");
    EXPECT_EQ(head["repo"], "proj");
    EXPECT_EQ(head["repo_path"], fs::canonical(proj).string());
    EXPECT_EQ(head["summary"], "recent work");
    EXPECT_EQ(head["author"], "Test Author");

    orv::test::write_file(home.config() / "orvane" / "config.toml", "roots = [");
    EXPECT_EQ(err("standup_view", {{"req", Json::object()}}).rfind("toml parse error: ", 0), 0u);
    EXPECT_TRUE(ok("activity_feed", {{"req", Json::object()}})["events"].is_array()) << "the feed never fails";
}

} // namespace
} // namespace orv::workspace::test
