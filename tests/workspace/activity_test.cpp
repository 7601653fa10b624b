#include "core/dates.hpp"
#include "workspace/activity.hpp"

#include "commits.hpp"
#include "fixture.hpp"

namespace orv::workspace::test {
namespace {

using orv::test::TempDir;
using orv::test::TestRepo;
using ActivityTest = WorkspaceFixture;

// A fixed clock for the gathering, far beyond the events recorded by the other tests.
constexpr std::int64_t kNow = 4'000'000'000'000;
constexpr std::int64_t kDay = 86'400'000;

std::vector<ActivityEvent> from(const ActivityFeed& feed, const std::string& repo) {
    std::vector<ActivityEvent> out;
    for (const auto& e : feed.events)
        if (e.repo == repo) out.push_back(e);
    return out;
}

TEST(ActivityKinds, ParsingIgnoresAsciiCaseOnly) {
    for (const auto& [text, kind] : std::vector<std::pair<std::string, std::string>>{
             {"commit", "commit"},
             {"PUSH", "push"},
             {"Pull", "pull"},
             {"fetch", "fetch"},
             {"branch", "branch"},
             {"tag", "tag"},
             {"stash", "stash"},
             {"Merge", "merge"},
             {"rebase", "rebase"},
             {"CONFLICT", "conflict"},
             {"note", "note"},
             {"todo", "todo"},
             {"custom", "custom"},
             {"", "custom"},
             {" commit", "custom"},
             {"deploy", "custom"},
         })
        EXPECT_EQ(codec::encode(activity_kind_parse(text)), Json(kind)) << text;
}

TEST_F(ActivityTest, TheLogKeepsTheNewest500NewestFirst) {
    for (int i = 0; i < 501; ++i)
        activity_log_record(ActivityKind::Note, "r" + std::to_string(i), std::nullopt, "s", std::nullopt);
    auto log = activity_log_snapshot();
    ASSERT_EQ(log.size(), 500u);
    EXPECT_EQ(log.front().repo, "r500");
    EXPECT_EQ(log.back().repo, "r1");
    EXPECT_EQ(log.front().id.rfind("act-", 0), 0u);
    EXPECT_EQ(log.front().id.size(), 36u);
    EXPECT_EQ(json::to_text(codec::encode(log.front())),
              R"({"id":")" + log.front().id + R"(","ts":)" + std::to_string(log.front().ts) +
                  R"(,"kind":"note","repo":"r500","repo_path":null,"author":null,"summary":"s","detail":null})");
}

TEST_F(ActivityTest, CommitsAreWalkedNewestFirstWithinTheWindow) {
    TestRepo busy, old, empty;
    TempDir not_a_repo;
    const std::int64_t since_secs = (kNow - kDay) / 1000;
    commit_at(busy, since_secs - 1, "before the window");
    commit_at(busy, since_secs, "at the edge");
    for (int i = 1; i <= 30; ++i)
        commit_at(busy, since_secs + i * 60, "c" + std::to_string(i), "Ann");
    commit_at(old, since_secs - 10, "old");
    std::vector<ConfiguredRepo> repos = {
        {not_a_repo.path().string(), "none"}, {empty.str(), "empty"}, {old.str(), "old"}, {busy.str(), "busy"}};
    auto feed = activity_feed_gather(kNow, 0, 0, repos);
    EXPECT_EQ(feed.since_ts, kNow - kDay);
    EXPECT_TRUE(from(feed, "old").empty());
    auto busy_events = from(feed, "busy");
    ASSERT_EQ(busy_events.size(), 20u);
    EXPECT_EQ(busy_events[0].summary, "c30");
    EXPECT_EQ(busy_events[19].summary, "c11");
    EXPECT_EQ(busy_events[0].ts, (since_secs + 30 * 60) * 1000);
    EXPECT_EQ(busy_events[0].author, "Ann");
    EXPECT_EQ(busy_events[0].repo_path, busy.str());
    EXPECT_EQ(busy_events[0].id, "git-" + busy.head());
    EXPECT_EQ(busy_events[0].detail, std::nullopt);

    // The commit at the window's first second is in; the one before is not.
    TestRepo edge;
    commit_at(edge, since_secs - 1, "out");
    auto in = commit_at(edge, since_secs, "in");
    auto edge_events = from(activity_feed_gather(kNow, 0, 0, {{edge.str(), "edge"}}), "edge");
    ASSERT_EQ(edge_events.size(), 1u);
    EXPECT_EQ(edge_events[0].id, "git-" + in);
}

TEST_F(ActivityTest, AShallowCloneShowsTheCommitsItHolds) {
    TestRepo source;
    const std::int64_t since_secs = (kNow - kDay) / 1000;
    for (int i = 1; i <= 3; ++i)
        commit_at(source, since_secs + i, "c" + std::to_string(i));
    TestRepo clone(source, 2);
    auto events = from(activity_feed_gather(kNow, 0, 0, {{clone.str(), "clone"}}), "clone");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].summary, "c3");
    EXPECT_EQ(events[1].summary, "c2");
}

TEST_F(ActivityTest, WindowLimitAndRepositoryCap) {
    std::vector<std::unique_ptr<TestRepo>> made;
    std::vector<ConfiguredRepo> repos;
    for (int i = 0; i < 25; ++i) {
        made.push_back(std::make_unique<TestRepo>());
        commit_at(*made.back(), kNow / 1000 - 100 + i, "r" + std::to_string(i));
        repos.push_back({made.back()->str(), "repo" + std::to_string(i)});
    }
    auto feed = activity_feed_gather(kNow, 1000, 10'000, repos);
    EXPECT_EQ(feed.since_ts, kNow - std::int64_t{720} * 3'600'000);
    EXPECT_TRUE(from(feed, "repo24").empty()) << "only the first 24 repositories are walked";
    EXPECT_EQ(from(feed, "repo23").size(), 1u);
    auto one = activity_feed_gather(kNow, 1, 1, repos);
    ASSERT_EQ(one.events.size(), 1u);
    EXPECT_EQ(one.events[0].repo, "repo23");
    EXPECT_EQ(one.since_ts, kNow - 3'600'000);
}

TEST_F(ActivityTest, RecordedEventsComeThroughTheCommands) {
    EXPECT_EQ(ok("activity_record", {{"req",
                                      {{"kind", "Push"},
                                       {"repo", "feed-test"},
                                       {"repo_path", "/p"},
                                       {"summary", "pushed"},
                                       {"detail", "main"}}}}),
              Json(nullptr));
    const std::int64_t before = dates::unix_ms_now();
    auto feed = ok("activity_feed", {{"req", {{"hours", 1}, {"limit", 500}}}});
    const std::int64_t after = dates::unix_ms_now();
    // The window starts one hour before the moment the command read the clock.
    EXPECT_GE(feed["since_ts"].get<std::int64_t>(), before - 3'600'000);
    EXPECT_LE(feed["since_ts"].get<std::int64_t>(), after - 3'600'000);
    ASSERT_FALSE(feed["events"].empty());
    const auto& e = feed["events"][0];
    EXPECT_EQ(e["kind"], "push");
    EXPECT_EQ(e["repo"], "feed-test");
    EXPECT_EQ(e["author"], Json(nullptr));
    EXPECT_EQ(e["detail"], "main");
    EXPECT_EQ(ok("activity_feed", {{"req", Json::array()}})["events"].size(), feed["events"].size());

    for (const Json& hours : {Json(1.5), Json(-1), Json(nullptr)})
        EXPECT_EQ(err("activity_feed", {{"req", {{"hours", hours}}}})
                      .rfind("invalid args `req` for command `activity_feed`: ", 0),
                  0u);
    EXPECT_EQ(err("activity_record", {{"req", {{"kind", "note"}, {"summary", "s"}}}}),
              "invalid args `req` for command `activity_record`: missing field `repo`");
}

} // namespace
} // namespace orv::workspace::test
