#include "core/dates.hpp"
#include "workspace/notifications.hpp"

#include "fixture.hpp"
#include "workspace/recent_actions.hpp"

namespace orv::workspace::test {
namespace {

using NotificationsTest = WorkspaceFixture;

Json add_req(Json fields) { return {{"req", std::move(fields)}}; }

TEST_F(NotificationsTest, AddingTrimsTheTitleAndStampsAFreshEntry) {
    const std::int64_t before = dates::unix_ms_now();
    auto n = ok("notification_add", add_req({{"kind", "info"}, {"title", "  Build done \n"}, {"link", "   "}}));
    EXPECT_EQ(n["id"].get<std::string>().size(), 38u);
    EXPECT_EQ(n["id"].get<std::string>().rfind("notif-", 0), 0u);
    EXPECT_EQ(n["title"], "Build done");
    EXPECT_EQ(n["body"], "");
    EXPECT_EQ(n["link"], Json(nullptr));
    EXPECT_EQ(n["dismissed_ts"], Json(nullptr));
    EXPECT_GE(n["created_ts"].get<std::int64_t>(), before);
    std::vector<std::string> keys;
    for (const auto& [k, v] : n.items())
        keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "kind", "repo", "title", "body", "created_ts", "dismissed_ts", "link"}));
    auto l = ok("notification_add", add_req({{"kind", "k"}, {"title", "t"}, {"repo", "/r"}, {"link", " orv:x "}}));
    EXPECT_EQ(l["link"], "orv:x");
    EXPECT_EQ(l["repo"], "/r");
    EXPECT_EQ(file_json()["notifications"], Json({n, l}));
}

TEST_F(NotificationsTest, TitleAndBodyLimitsCountBytes) {
    std::string two_byte_100;
    for (int i = 0; i < 100; ++i)
        two_byte_100 += "\xc3\xa9";
    struct Case {
        std::string title;
        std::string body;
        const char* error;
    };
    for (const auto& c : std::vector<Case>{
             {" " + std::string(200, 't') + " ", std::string(2000, 'b'), ""},
             {two_byte_100, "", ""},
             {std::string(201, 't'), "", "notification title/body too long"},
             {"t", std::string(2001, 'b'), "notification title/body too long"},
             {" \u00a0 ", "", "notification title must not be empty"},
         }) {
        auto r = call("notification_add", add_req({{"kind", "info"}, {"title", c.title}, {"body", c.body}}));
        if (std::string(c.error).empty())
            EXPECT_TRUE(r.ok) << r.value.dump().substr(0, 100);
        else
            EXPECT_EQ(r.value, Json("invalid argument: " + std::string(c.error)));
    }
    EXPECT_EQ(ok("notifications_list", {{"includeDismissed", true}}).size(), 2u);
}

TEST_F(NotificationsTest, DismissalMarksListsAndPrunesAfterADay) {
    const std::int64_t now = dates::unix_ms_now();
    const std::int64_t hour = 3'600'000;
    write_file(file, R"({"notifications": [
        {"id": "old", "kind": "k", "title": "t", "body": "", "created_ts": 1, "dismissed_ts": )" +
                         std::to_string(now - 25 * hour) + R"(},
        {"id": "recent", "kind": "k", "title": "t", "body": "", "created_ts": 1, "dismissed_ts": )" +
                         std::to_string(now - 23 * hour) + R"(},
        {"id": "active", "kind": "k", "title": "t", "body": "", "created_ts": 1}]})");
    auto active = ok("notifications_list", {{"includeDismissed", false}});
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]["id"], "active");
    EXPECT_EQ(ok("notifications_list", {{"includeDismissed", true}}).size(), 3u);

    ok("notification_add", add_req({{"kind", "k"}, {"title", "new"}}));
    auto all = ok("notifications_list", {{"includeDismissed", true}});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["id"], "recent");
    EXPECT_EQ(all[1]["id"], "active");

    EXPECT_EQ(ok("notification_dismiss", {{"id", "recent"}}), Json(nullptr));
    EXPECT_GE(file_json()["notifications"][0]["dismissed_ts"].get<std::int64_t>(), now) << "dismissing again moves on";
    EXPECT_EQ(err("notification_dismiss", {{"id", "nope"}}), "invalid argument: notification `nope` not found");
    for (const Json& bad : {Json::object(), Json({{"includeDismissed", nullptr}})})
        EXPECT_EQ(
            err("notifications_list", bad).rfind("invalid args `includeDismissed` for command `notifications_list`", 0),
            0u);
}

TEST_F(NotificationsTest, RecentActionsKeepTheNewest25InPushOrder) {
    EXPECT_EQ(ok("recent_actions_get"), Json::array());
    EXPECT_EQ(ok("recent_action_push", {{"req", {{"op", ""}}}}), Json(nullptr));
    auto first = ok("recent_actions_get");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(json::to_text(first[0]), R"({"ts":)" + first[0]["ts"].dump() + R"(,"op":"","repo":null,"detail":null})");
    for (int i = 0; i < 26; ++i)
        ok("recent_action_push", {{"req", {{"op", "op" + std::to_string(i)}, {"repo", "/r"}, {"extra", 1}}}});
    auto list = ok("recent_actions_get");
    ASSERT_EQ(list.size(), 25u);
    EXPECT_EQ(list[0]["op"], "op1");
    EXPECT_EQ(list[24]["op"], "op25");
    EXPECT_EQ(file_json()["recent_actions"], list);

    EXPECT_EQ(err("recent_action_push", {{"req", {{"repo", "/r"}}}}),
              "invalid args `req` for command `recent_action_push`: missing field `op`");
    EXPECT_EQ(err("recent_action_push", {{"req", {{"op", "a"}, {"repo", 5}}}}),
              "invalid args `req` for command `recent_action_push`: invalid type: integer `5`, expected a string");
}

TEST_F(NotificationsTest, AStoredListLongerThan25IsCutAtTheNextPush) {
    Json actions = Json::array();
    for (int i = 0; i < 30; ++i)
        actions.push_back({{"ts", i}, {"op", "o" + std::to_string(i)}});
    write_file(file, Json({{"recent_actions", actions}}).dump());
    EXPECT_EQ(ok("recent_actions_get").size(), 30u);
    block_saves();
    EXPECT_EQ(err("recent_action_push", {{"req", {{"op", "last"}}}}).rfind("io error: ", 0), 0u);
    auto list = ok("recent_actions_get");
    ASSERT_EQ(list.size(), 25u);
    EXPECT_EQ(list[0]["op"], "o6");
    EXPECT_EQ(list[24]["op"], "last");
}

} // namespace
} // namespace orv::workspace::test
