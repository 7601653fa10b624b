#include "workspace/shared_records.hpp"

#include "config/app_config.hpp"
#include "fixture.hpp"
#include "support/git_repo.hpp"
#include "workspace/neighbour_records.hpp"
#include "workspace/notifications.hpp"

namespace orv::workspace::test {
namespace {

using SharedRecordsTest = WorkspaceFixture;

TEST_F(SharedRecordsTest, TheTrayBadgeCountsEachConditionAndTheActiveNotifications) {
    ASSERT_TRUE(notification_push("info", "one", "", std::nullopt, std::nullopt));
    auto two = notification_push("info", "two", "", std::nullopt, std::nullopt);
    ASSERT_TRUE(notification_mark_dismissed(two->id));
    std::map<std::string, Result<RepoCounts>> counts = {
        {"/untracked", RepoCounts{0, 0, 3, 0, 0, 0}},
        {"/diverged", RepoCounts{0, 0, 0, 0, 2, 1}},
        {"/broken", fail(AppError::git("bad"))},
        {"/conflicted", RepoCounts{0, 0, 0, 1, 0, 0}},
    };
    std::vector<ConfiguredRepo> repos;
    for (const auto& [path, c] : counts)
        repos.push_back({path, path});
    auto s = tray_badge_count(repos, [&](const std::string& p) { return counts.at(p); });
    EXPECT_EQ(json::to_text(value_form(s)),
              R"({"ahead_repos":1,"behind_repos":1,"conflicted_repos":1,"dirty_repos":2,"total_repos":4,)"
              R"("unseen_notifications":1,"update_available":false})");
    EXPECT_EQ(json::to_text(codec::encode(s)).substr(0, 15), R"({"dirty_repos":)");
}

TEST_F(SharedRecordsTest, TheTrayBadgeReadsTheConfiguredRepositories) {
    orv::test::TempDir root;
    auto git = [&](const fs::path& cwd, std::vector<std::string> args) {
        auto r = orv::test::git_in(cwd, args);
        ASSERT_EQ(r.code, 0) << r.err;
    };
    git(root.path(), {"init", "-q", "-b", "main", "origin"});
    orv::test::write_file(root.path() / "origin" / "a.txt", "a");
    git(root.path() / "origin", {"add", "-A"});
    git(root.path() / "origin", {"commit", "-q", "-m", "a"});
    git(root.path(), {"clone", "-q", (root.path() / "origin").string(), "ahead"});
    git(root.path() / "ahead", {"commit", "-q", "--allow-empty", "-m", "b"});
    orv::test::write_file(root.path() / "origin" / "new.txt", "untracked");
    ASSERT_TRUE(config::app_config_update([&](config::AppConfig& c) -> Result<bool> {
        c.roots = {root.path().string()};
        return true;
    }));
    auto s = tray_badge_summary();
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(s->total_repos, 2u);
    EXPECT_EQ(s->dirty_repos, 1u);
    EXPECT_EQ(s->ahead_repos, 1u);
    EXPECT_EQ(s->behind_repos, 0u);
    EXPECT_EQ(s->conflicted_repos, 0u);
}

TEST(SharedRecords, MultiCloneRunScriptsAndRebaseSteps) {
    auto r = multi_clone_result({{"https://a", true, "/d/a", std::nullopt},
                                 {"https://b", false, "/d/b", "clone failed"},
                                 multi_clone_task_failed("task cancelled")});
    EXPECT_EQ(json::to_text(value_form(r)),
              R"({"error_count":2,"ok_count":1,"outcomes":[{"destination":"/d/a","error":null,"ok":true,)"
              R"("url":"https://a"},{"destination":"/d/b","error":"clone failed","ok":false,"url":"https://b"},)"
              R"({"destination":"","error":"task cancelled","ok":false,"url":""}]})");
    EXPECT_EQ(json::to_text(value_form(std::vector<DetectedRunScript>{{"test", "npm test", "package.json"}})),
              R"([{"command":"npm test","label":"test","source":"package.json"}])");

    EXPECT_TRUE(codec::decode_text<RebaseStep>(R"(["a", "b", "pick", "s", "body"])"));
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"oid": "a", "action": "pick", "summary": "s", "body": "b"})", "missing field `short_oid`"},
             {R"({"oid": "a", "short_oid": "b", "action": "pick", "summary": "s", "body": null})",
              "invalid type: null, expected a string"},
             {R"({"oid": "a", "oid": "b"})", "duplicate field `oid`"},
         })
        EXPECT_EQ(codec::decode_text<RebaseStep>(text).error().message, message) << text;
    EXPECT_EQ(json::to_text(codec::encode(RecentFileEntry{"/r", "src/a.cpp", -1})),
              R"({"repo_path":"/r","rel_path":"src/a.cpp","ts":-1})");
}

TEST(NeighbourRecords, SmartTouchesAreWrittenInTheIndentedForm) {
    EXPECT_EQ(json::to_pretty(codec::encode(std::vector<SmartTouch>{})), "[]");
    EXPECT_EQ(json::to_pretty(codec::encode(std::vector<SmartTouch>{{"/r", "a.txt", -5, 4294967295u}})),
              "[\n  {\n    \"repo_path\": \"/r\",\n    \"rel_path\": \"a.txt\",\n    \"ts\": -5,\n"
              "    \"touches\": 4294967295\n  }\n]");
    EXPECT_EQ(codec::decode_text<SmartTouch>(R"({"repo_path": "/r", "rel_path": "a", "ts": 1})").error().message,
              "missing field `touches`");
}

TEST(NeighbourRecords, RedactionStatsReading) {
    for (const char* ok_text : {"{}", "[]", "[3]", R"({"x": [1], "total_matches": 2})"})
        EXPECT_TRUE(codec::decode_text<RedactionStats>(ok_text)) << ok_text;
    auto twice = codec::decode_text<RedactionStats>(R"({"by_pattern": {"a": 1, "": 2, "a": 3}})");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->by_pattern, (std::map<std::string, std::uint32_t>{{"", 2}, {"a", 3}}));
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"total_matches": 1, "total_matches": 2})", "duplicate field `total_matches`"},
             {R"({"total_matches": -1})", "invalid value: integer `-1`, expected u32"},
             {R"({"total_matches": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
             {R"({"total_matches": 1.5})", "invalid type: floating point `1.5`, expected u32"},
             {R"({"total_matches": null})", "invalid type: null, expected u32"},
             {"null", "invalid type: null, expected struct RedactionStats"},
             {"[1, {}, 3]", "trailing characters"},
             {"[1,]", "trailing comma"},
         })
        EXPECT_EQ(codec::decode_text<RedactionStats>(text).error().message, message) << text;
}

TEST(NeighbourRecords, RegistryProvidersAndRemotePaths) {
    EXPECT_EQ(registry_providers().size(), 7u);
    EXPECT_EQ(registry_provider_for_ecosystem("cargo")->id, "crates_io");
    EXPECT_EQ(registry_provider_for_ecosystem("docker")->id, "docker_hub");
    for (const char* none : {"Cargo", " cargo", "crates_io", ""})
        EXPECT_FALSE(registry_provider_for_ecosystem(none)) << none;
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {"/", ""},
             {"///", ""},
             {".git", ""},
             {".git.git", ""},
             {"/.git", ""},
             {"//owner/repo.git.git", "owner/repo"},
             {"owner/repo.git/", "owner/repo.git/"},
             {"owner/repo.GIT", "owner/repo.GIT"},
             {"a/.git", "a/"},
             {"/a/b/", "a/b/"},
         })
        EXPECT_EQ(remote_path_trim(in), out) << in;
}

} // namespace
} // namespace orv::workspace::test
