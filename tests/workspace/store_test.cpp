#include "workspace/store.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/log.hpp"
#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"
#include "workspace/default_workspace.hpp"

namespace orv::workspace {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

struct WorkspaceStoreTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "workspace.json";
    void SetUp() override { workspace_store().reset(); }
    void TearDown() override { workspace_store().reset(); }
};

Json file_json(const fs::path& p) { return Json::parse(read_file(p)); }

TEST_F(WorkspaceStoreTest, CleanProfileGetsTheDefaultWorkspaceActive) {
    ASSERT_TRUE(ensure_default_workspace());
    auto j = file_json(file);
    EXPECT_EQ(j["schema_version"], 1);
    EXPECT_EQ(j["active_workspace_id"], "default");
    ASSERT_EQ(j["workspaces"].size(), 1u);
    const auto& w = j["workspaces"][0];
    EXPECT_EQ(w["id"], "default");
    EXPECT_EQ(w["name"], "Everything");
    EXPECT_EQ(w["sort_key"], "recent");
    EXPECT_GT(w["created_ts"].get<std::int64_t>(), 1'600'000'000'000);

    // Every member of the store and of the workspace is written, in declaration order.
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "active_workspace_id", "workspaces", "repo_meta",
                                              "smart_filters", "notifications", "pipeline_watch", "pomodoro",
                                              "focus_mode", "recent_actions"}));
    EXPECT_EQ(json::to_text(j["pomodoro"]),
              R"({"phase":"idle","started_ts":null,"planned_seconds":1500,"completed_focus_cycles":0})");
    EXPECT_EQ(json::to_text(j["focus_mode"]), R"({"repo":null,"started_ts":null})");
    EXPECT_NE(read_file(file).find("\n  \"repo_meta\": {},\n"), std::string::npos);
}

TEST_F(WorkspaceStoreTest, AnotherActiveWorkspaceIsKeptAndTheDefaultIsAppended) {
    write_file(file, R"({"schema_version": 7, "active_workspace_id": "work",
        "workspaces": [{"id": "work", "name": "Work", "created_ts": 5}], "unknown": 1})");
    ASSERT_TRUE(ensure_default_workspace());
    auto j = file_json(file);
    EXPECT_EQ(j["schema_version"], 7) << "the version is written back as read";
    EXPECT_EQ(j["active_workspace_id"], "work");
    ASSERT_EQ(j["workspaces"].size(), 2u);
    EXPECT_EQ(j["workspaces"][0]["id"], "work");
    EXPECT_EQ(j["workspaces"][1]["id"], "default");
    EXPECT_FALSE(j.contains("unknown"));
}

TEST_F(WorkspaceStoreTest, ASecondCallWritesNothing) {
    ASSERT_TRUE(ensure_default_workspace());
    auto before = read_file(file);
    auto mtime = fs::last_write_time(file);
    workspace_store().reset(); // as at the next start
    ASSERT_TRUE(ensure_default_workspace());
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(fs::last_write_time(file), mtime);
}

TEST_F(WorkspaceStoreTest, AClearedActiveIdIsSetBackToDefault) {
    write_file(file, R"({"active_workspace_id": null, "workspaces": [{"id": "default", "name": "Mine"}]})");
    ASSERT_TRUE(ensure_default_workspace());
    auto j = file_json(file);
    EXPECT_EQ(j["active_workspace_id"], "default");
    ASSERT_EQ(j["workspaces"].size(), 1u);
    EXPECT_EQ(j["workspaces"][0]["name"], "Mine");
    EXPECT_EQ(j["schema_version"], 0);
}

TEST_F(WorkspaceStoreTest, TheSaveErrorIsReturnedAndTheChangeStaysInMemory) {
    write_file(file, R"({"workspaces": []})");
    fs::create_directories(file.string() + ".lock"); // the store cannot be locked for the save
    auto r = ensure_default_workspace();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "io error: Is a directory (os error 21)");
    EXPECT_EQ(read_file(file), R"({"workspaces": []})");
    auto s = workspace_store_snapshot();
    ASSERT_EQ(s.workspaces.size(), 1u);
    EXPECT_EQ(s.active_workspace_id, "default");
}

TEST_F(WorkspaceStoreTest, AnUnreadableFileGivesTheDefaultStoreAndIsKeptOnTheFirstSave) {
    const std::string bad = R"({"workspaces": [], "workspaces": []})";
    write_file(file, bad);
    auto s = workspace_store_snapshot();
    EXPECT_EQ(s.schema_version, 1u);
    EXPECT_EQ(s.active_workspace_id, "default");
    EXPECT_EQ(read_file(file), bad);
    ASSERT_TRUE(workspace_store().save());
    EXPECT_EQ(read_file(file.string() + ".unreadable"), bad);
    EXPECT_EQ(file_json(file)["active_workspace_id"], "default");
}

TEST_F(WorkspaceStoreTest, ReadingRules) {
    struct Case {
        const char* text;
        const char* outcome; // the store in compact form, or the load error
    };
    const std::string rest =
        R"("repo_meta":{},"smart_filters":[],"notifications":[],"pipeline_watch":{},)"
        R"("pomodoro":{"phase":"idle","started_ts":null,"planned_seconds":1500,"completed_focus_cycles":0},)"
        R"("focus_mode":{"repo":null,"started_ts":null},"recent_actions":[]})";
    for (const auto& c : std::vector<Case>{
             {"{}", R"({"schema_version":0,"active_workspace_id":null,"workspaces":[],)"},
             {R"([2, "x"])", R"({"schema_version":2,"active_workspace_id":"x","workspaces":[],)"},
             {"[2]",
              "json error: invalid length 1, expected struct WorkspaceStore with 10 elements at line 1 column 3"},
             {R"({"pomodoro": {"phase": "shortbreak", "planned_seconds": 60, "completed_focus_cycles": 1}})",
              R"("phase":"short_break")"},
             {R"({"pomodoro": {"phase": "nap", "planned_seconds": 1, "completed_focus_cycles": 1}})",
              "json error: unknown variant `nap`, expected one of `idle`, `focus`, `short_break`, `shortbreak`, "
              "`long_break`, `longbreak` at line 1 column 28"},
             {R"({"notifications": [{"kind": "info", "title": "t", "body": "", "created_ts": 1}]})",
              "json error: missing field `id` at line 1 column 78"},
             {R"({"workspaces": [["w", "W", null, null, [], [], "custom", [], null]]})", R"("sort_key":"custom")"},
         }) {
        write_file(file, c.text);
        auto r = workspace_store_load();
        std::string got = r ? json::to_text(codec::encode(*r)) : r.error().display();
        EXPECT_NE(got.find(c.outcome), std::string::npos) << c.text << "\n" << got;
        if (std::string_view(c.text) == "{}") {
            EXPECT_EQ(got, std::string(c.outcome) + rest);
        }
    }
}

TEST_F(WorkspaceStoreTest, RepoMetaIsWrittenInByteOrderOfThePaths) {
    ASSERT_TRUE(workspace_store().write([](WorkspaceStore& s) {
        s.repo_meta["b"].notes = "2";
        s.repo_meta["a"].tags = {"x"};
        s.repo_meta["B"].focus_seconds = 3;
    }));
    auto j = file_json(file);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j["repo_meta"].items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b"}));
}

// The store's log lines while alive.
struct LogCapture {
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    spdlog::logger& logger = log::target("orvane_lib::workspace::store");
    LogCapture() { logger.sinks().push_back(sink); }
    ~LogCapture() { logger.sinks().pop_back(); }
    std::string text() const {
        std::string out;
        for (const auto& l : sink->last_formatted())
            out += l;
        return out;
    }
};

TEST_F(WorkspaceStoreTest, ADamagedFileIsReportedKeptAsideAndNamedInTheLog) {
    const std::string bad = "{\"workspaces\": []} trailing";
    write_file(file, bad);
    LogCapture log;
    shell::AppHandle app;
    auto tag = dispatch::run_command(*dispatch::find_command("repo_meta_tag_add"),
                                     {{"req", {{"path", "/r"}, {"tag", "t"}}}}, false, app);
    ASSERT_TRUE(tag.ok) << tag.value.dump();
    EXPECT_NE(log.text().find("workspace store load failed, starting empty: json error: trailing characters at line 1 "
                              "column 20"),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find(file.string() + ".unreadable"), std::string::npos) << log.text();
    EXPECT_EQ(read_file(file.string() + ".unreadable"), bad);
    EXPECT_EQ(file_json(file)["repo_meta"]["/r"]["tags"], Json({"t"}));
}

TEST_F(WorkspaceStoreTest, AnEmptyObjectLoadsAndStartUpAddsOnlyTheDefault) {
    write_file(file, "{}");
    ASSERT_TRUE(ensure_default_workspace());
    auto j = file_json(file);
    EXPECT_EQ(j["schema_version"], 0);
    EXPECT_EQ(j["active_workspace_id"], "default");
    EXPECT_EQ(j["workspaces"].size(), 1u);
    EXPECT_EQ(j["pomodoro"]["phase"], "idle");
}

TEST_F(WorkspaceStoreTest, TheWholeStoreInCompactAndValueForms) {
    write_file(file, R"({"pipeline_watch": {"/r|p|2": "failed", "/r|j|1": "ok"}, "schema_version": 3})");
    shell::AppHandle app;
    auto all = dispatch::run_command(*dispatch::find_command("workspace_store_all"), Json::object(), false, app);
    ASSERT_TRUE(all.ok);
    std::vector<std::string> keys;
    for (const auto& [k, v] : all.value.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "active_workspace_id", "workspaces", "repo_meta",
                                              "smart_filters", "notifications", "pipeline_watch", "pomodoro",
                                              "focus_mode", "recent_actions"}));
    EXPECT_EQ(json::to_text(all.value), workspace_store_serialize(workspace_store_snapshot()));
    EXPECT_EQ(json::to_text(all.value["pipeline_watch"]), R"({"/r|j|1":"ok","/r|p|2":"failed"})");

    auto value = json::to_text(workspace_store_serialize_map(workspace_store_snapshot()));
    EXPECT_EQ(value.substr(0, 60), R"({"active_workspace_id":null,"focus_mode":{"repo":null,"start)");
    EXPECT_NE(value.find(R"("pomodoro":{"completed_focus_cycles":0,"phase":"idle")"), std::string::npos);

    ASSERT_TRUE(pipeline_watch_replace({{"/s|p|1", "running"}}));
    EXPECT_EQ(file_json(file)["pipeline_watch"], Json({{"/s|p|1", "running"}}));
    EXPECT_EQ(pipeline_watch_snapshot().size(), 1u);
}

TEST_F(WorkspaceStoreTest, AWrittenFileReadsBackToTheSameBytes) {
    ASSERT_TRUE(workspace_store().write([](WorkspaceStore& s) {
        s.repo_meta["/r"].todos.push_back({"todo-1", "b\"\\\n\u00e9", true, 5, 6});
        s.repo_meta["/r"].last_focused_ts = -7;
        s.notifications.push_back({"notif-1", "info", std::nullopt, "t", "", 1, std::nullopt, "orv:x"});
        s.pipeline_watch["/r|p|1"] = "ok";
        s.pomodoro.phase = PomodoroPhase::LongBreak;
        s.focus_mode = {"/r", 3};
        s.recent_actions.push_back({9, "op", std::nullopt, "d"});
    }));
    const std::string written = read_file(file);
    EXPECT_EQ(written.back(), '}');
    workspace_store().reset();
    ASSERT_TRUE(workspace_store().save());
    EXPECT_EQ(read_file(file), written);
}

TEST_F(WorkspaceStoreTest, SavingAWholeStoreKeepsADamagedFileFirst) {
    write_file(file, "not json");
    auto s = workspace_store_default();
    s.schema_version = 9;
    ASSERT_TRUE(workspace_store_save(s));
    EXPECT_EQ(read_file(file.string() + ".unreadable"), "not json");
    EXPECT_EQ(file_json(file)["schema_version"], 9);
    EXPECT_EQ(workspace_store_snapshot().schema_version, 9u);
}

} // namespace
} // namespace orv::workspace
