#include "mcp/ui_state.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"

namespace orv::mcp {
namespace {

struct UiStateTest : ::testing::Test {
    shell::AppHandle app;
    std::shared_ptr<McpState> state = std::make_shared<McpState>();

    UiStateTest() { app.manage(state); }

    dispatch::Reply call(const std::string& name, const Json& payload) {
        return dispatch::run_command(*dispatch::find_command(name), payload, false, app);
    }
    Json entry(int i) {
        return {{"id", "e" + std::to_string(i)},
                {"ts", 1700000000 + i},
                {"repo", "/r"},
                {"op", "clone"},
                {"stage", "done"},
                {"stdout", ""},
                {"stderr", ""}};
    }
};

TEST_F(UiStateTest, EachPublicationReplacesTheSnapshotAndStampsItsTime) {
    auto r = call("mcp_publish_state", {{"ui", {{"view", "fleet"}, {"log_open", true}, {"last_updated", "window"}}}});
    ASSERT_TRUE(r.ok) << r.value.dump();
    EXPECT_TRUE(r.value.is_null());
    auto ui = state->read([](const McpStateInner& s) { return s.ui; });
    EXPECT_EQ(ui.view, "fleet");
    EXPECT_EQ(ui.log_open, true);
    ASSERT_TRUE(ui.last_updated);
    EXPECT_NE(*ui.last_updated, "window");
    EXPECT_EQ(ui.last_updated->substr(ui.last_updated->size() - 6), "+00:00");

    ASSERT_TRUE(call("mcp_publish_state", {{"ui", Json::object()}}).ok);
    auto empty = codec::encode(state->read([](const McpStateInner& s) { return s.ui; }));
    EXPECT_TRUE(empty["view"].is_null()) << "keys left out become unset";
    EXPECT_TRUE(empty["last_updated"].is_string());
    EXPECT_EQ(empty.size(), 12u);

    auto bad = call("mcp_publish_state", {{"ui", {{"log_open", "yes"}}}});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.value.get<std::string>().rfind("invalid args `ui` for command `mcp_publish_state`: invalid type", 0),
              0u);
}

TEST_F(UiStateTest, TheLogKeepsTheNewest500NewestFirst) {
    for (int i = 0; i < 501; ++i)
        ASSERT_TRUE(call("mcp_publish_log_entry", {{"entry", entry(i)}}).ok);
    auto log = state->read([](const McpStateInner& s) { return s.log; });
    ASSERT_EQ(log.size(), 500u);
    EXPECT_EQ(log.front().id, "e500");
    EXPECT_EQ(log.back().id, "e1");
    EXPECT_FALSE(log.front().exit_code);
    EXPECT_EQ(json::to_text(codec::encode(log.front())),
              R"({"id":"e500","ts":1700000500,"repo":"/r","op":"clone","stage":"done","stdout":"","stderr":"",)"
              R"("exit_code":null,"error":null})");
}

TEST_F(UiStateTest, ARefusedEntryLeavesTheLogUnchanged) {
    auto no_stage = entry(1);
    no_stage.erase("stage");
    EXPECT_EQ(call("mcp_publish_log_entry", {{"entry", no_stage}}).value,
              "invalid args `entry` for command `mcp_publish_log_entry`: missing field `stage`");
    auto fraction = entry(2);
    fraction["ts"] = 1.5;
    EXPECT_FALSE(call("mcp_publish_log_entry", {{"entry", fraction}}).ok);
    auto wide = entry(3);
    wide["exit_code"] = 4294967296LL;
    EXPECT_FALSE(call("mcp_publish_log_entry", {{"entry", wide}}).ok);
    EXPECT_TRUE(state->read([](const McpStateInner& s) { return s.log.empty(); }));
}

} // namespace
} // namespace orv::mcp
