#include "core/dates.hpp"
#include "workspace/focus.hpp"

#include "fixture.hpp"

namespace orv::workspace::test {
namespace {

using FocusTest = WorkspaceFixture;

TEST_F(FocusTest, FocusIsSetClearedAndSurvivesARestart) {
    EXPECT_EQ(json::to_text(ok("focus_mode_get")), R"({"repo":null,"started_ts":null})");
    const std::int64_t before = dates::unix_ms_now();
    auto f = ok("focus_mode_set", {{"req", {{"repo", "/r"}}}});
    EXPECT_EQ(f["repo"], "/r");
    EXPECT_GE(f["started_ts"].get<std::int64_t>(), before);
    workspace_store().reset();
    EXPECT_EQ(ok("focus_mode_get"), f);
    EXPECT_EQ(ok("focus_mode_set", {{"req", {{"repo", ""}}}})["repo"], "");
    EXPECT_EQ(ok("focus_mode_set", {{"req", Json::array({"/array"})}})["repo"], "/array");
    for (const Json& clear : {Json::object(), Json({{"repo", nullptr}})})
        EXPECT_EQ(json::to_text(ok("focus_mode_set", {{"req", clear}})), R"({"repo":null,"started_ts":null})");
    EXPECT_FALSE(file_json()["repo_meta"].contains("/r")) << "focus changes credit no time";
    EXPECT_EQ(
        err("focus_mode_set", {{"req", "x"}}),
        "invalid args `req` for command `focus_mode_set`: invalid type: string \"x\", expected struct FocusSetReq");

    workspace_store().reset();
    write_file(file, R"({"focus_mode": {"started_ts": 5}})");
    EXPECT_EQ(json::to_text(ok("focus_mode_get")), R"({"repo":null,"started_ts":5})");
}

TEST_F(FocusTest, TicksAddSecondsPerExactPath) {
    auto m = ok("time_tracker_tick", {{"repo", "C:\\r"}, {"seconds", 0}});
    EXPECT_EQ(m["focus_seconds"], 0);
    EXPECT_TRUE(m["last_focused_ts"].is_number());
    ok("time_tracker_tick", {{"repo", "C:/r"}, {"seconds", 30}});
    auto second = ok("time_tracker_tick", {{"repo", "C:/r"}, {"seconds", 45}});
    EXPECT_EQ(second["focus_seconds"], 75);
    EXPECT_EQ(ok("repo_meta_get", {{"path", "C:\\r"}})["focus_seconds"], 0);
    EXPECT_EQ(ok("time_tracker_tick", {{"repo", "/r"}, {"seconds", 86'400}})["focus_seconds"], 86'400);

    const std::string before = read_file(file);
    for (std::int64_t s : {86'401, -1})
        EXPECT_EQ(err("time_tracker_tick", {{"repo", "/r"}, {"seconds", s}}),
                  "invalid argument: focus seconds must be between 0 and 86,400");
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(
        err("time_tracker_tick", {{"repo", "/r"}, {"seconds", 1.5}}),
        "invalid args `seconds` for command `time_tracker_tick`: invalid type: floating point `1.5`, expected i64");
}

TEST_F(FocusTest, PomodoroIsStoredWholeAsGiven) {
    EXPECT_EQ(json::to_text(ok("pomodoro_get")),
              R"({"phase":"idle","started_ts":null,"planned_seconds":1500,"completed_focus_cycles":0})");
    auto s = ok("pomodoro_set", {{"state",
                                  {{"phase", "shortbreak"},
                                   {"started_ts", 1700000000000},
                                   {"planned_seconds", 300},
                                   {"completed_focus_cycles", 2}}}});
    EXPECT_EQ(json::to_text(s),
              R"({"phase":"short_break","started_ts":1700000000000,"planned_seconds":300,"completed_focus_cycles":2})");
    EXPECT_EQ(file_json()["pomodoro"], s);
    EXPECT_EQ(json::to_text(ok("pomodoro_set", {{"state", {"focus", nullptr, 1500, -1}}})),
              R"({"phase":"focus","started_ts":null,"planned_seconds":1500,"completed_focus_cycles":-1})");
    // A phase may also come as an object of one spelling holding null; a missing start is null.
    auto lb =
        ok("pomodoro_set",
           {{"state", {{"phase", {{"longbreak", nullptr}}}, {"planned_seconds", 0}, {"completed_focus_cycles", 0}}}});
    EXPECT_EQ(lb["phase"], "long_break");
    EXPECT_EQ(lb["started_ts"], Json(nullptr));

    for (const auto& [state, reason] : std::vector<std::pair<Json, std::string>>{
             {{{"phase", "idle"}, {"completed_focus_cycles", 0}}, "missing field `planned_seconds`"},
             {{{"phase", "Focus"}, {"planned_seconds", 1}, {"completed_focus_cycles", 0}},
              "unknown variant `Focus`, expected one of `idle`, `focus`, `short_break`, `shortbreak`, `long_break`, "
              "`longbreak`"},
             {{{"phase", "idle"}, {"planned_seconds", 1}, {"completed_focus_cycles", 3000000000}},
              "invalid value: integer `3000000000`, expected i32"},
             {Json::array({"idle", nullptr, 1}), "invalid length 3, expected struct PomodoroState with 4 elements"},
         })
        EXPECT_EQ(err("pomodoro_set", {{"state", state}}),
                  "invalid args `state` for command `pomodoro_set`: " + reason);
    EXPECT_EQ(ok("pomodoro_get")["phase"], "long_break");
}

TEST_F(FocusTest, TheNotebookPomodoroRecordReadsAllSixMembers) {
    auto r = codec::decode_text<NotebookPomodoroState>(
        R"({"running": true, "started_epoch": -5, "work_minutes": 25, "break_minutes": 5, "phase": 1,
            "completed_cycles": 4294967295, "x": 0})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->completed_cycles, 4294967295u);
    EXPECT_TRUE(codec::decode_text<NotebookPomodoroState>("[false, 0, 1, 2, 3, 4]"));
    EXPECT_EQ(codec::decode_text<NotebookPomodoroState>("[false, 0, 1]").error().text(),
              "invalid length 3, expected struct PomodoroState with 6 elements at line 1 column 13");
    EXPECT_EQ(codec::decode_text<NotebookPomodoroState>(
                  R"({"running": true, "started_epoch": 0, "work_minutes": 1, "break_minutes": 1, "phase": 1})")
                  .error()
                  .message,
              "missing field `completed_cycles`");
}

} // namespace
} // namespace orv::workspace::test
