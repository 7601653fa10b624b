#include "workspace/export_import.hpp"

#include "fixture.hpp"

namespace orv::workspace::test {
namespace {

using ExportImportTest = WorkspaceFixture;

Json import_req(const std::string& text, bool replace) { return {{"req", {{"json", text}, {"replace", replace}}}}; }

std::string doc(const std::string& workspaces, const std::string& meta = "{}", const std::string& filters = "[]") {
    return R"({"schema_version": 1, "workspaces": )" + workspaces + R"(, "repo_meta": )" + meta +
           R"(, "smart_filters": )" + filters + "}";
}

TEST_F(ExportImportTest, TheDocumentIsTheIndentedFormOfFourMembers) {
    write_file(file, R"({"schema_version": 0, "workspaces": [{"id": "w", "name": "W", "created_ts": 3}],
        "repo_meta": {"/r": {"tags": ["t"]}}, "notifications": [], "active_workspace_id": "w"})");
    auto text = ok("workspace_export_json").get<std::string>();
    EXPECT_EQ(text, R"({
  "schema_version": 1,
  "workspaces": [
    {
      "id": "w",
      "name": "W",
      "color": null,
      "icon": null,
      "included_repos": [],
      "tags_filter": [],
      "sort_key": "recent",
      "custom_order": [],
      "default_status_filter": null,
      "created_ts": 3
    }
  ],
  "repo_meta": {
    "/r": {
      "tags": [
        "t"
      ],
      "color": null,
      "icon": null,
      "notes": "",
      "todos": [],
      "journal": [],
      "pins": [],
      "focus_seconds": 0,
      "last_focused_ts": null
    }
  },
  "smart_filters": []
})");
    // Merging the export into the store it came from changes nothing, and still saves.
    const std::string before = workspace_store_serialize(workspace_store_snapshot());
    auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    EXPECT_EQ(ok("workspace_import_json", import_req(text, false)), Json(0));
    EXPECT_GT(fs::last_write_time(file), old);
    EXPECT_EQ(json::to_text(file_json()), before);
}

TEST_F(ExportImportTest, UnreadableDocumentsChangeNothing) {
    ok("workspace_list");
    const std::string before = read_file(file);
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"{}", "missing field `schema_version` at line 1 column 2"},
             {R"({"schema_version": -1, "workspaces": [], "repo_meta": {}, "smart_filters": []})",
              "invalid value: integer `-1`, expected u32 at line 1 column 21"},
             {R"({"schema_version": 1.5, "workspaces": [], "repo_meta": {}, "smart_filters": []})",
              "invalid type: floating point `1.5`, expected u32 at line 1 column 22"},
             {doc("[]") + " x", "trailing characters at line 1 column 79"},
             {R"([1, []])", "invalid length 2, expected struct WorkspaceExport with 4 elements at line 1 column 7"},
             {doc(R"([{"id": "a"}])"), "missing field `name` at line 1 column 48"},
         })
        EXPECT_EQ(err("workspace_import_json", import_req(text, false)),
                  "invalid argument: import JSON parse failed: " + message);
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(err("workspace_import_json", {{"req", {{"replace", true}}}}),
              "invalid args `req` for command `workspace_import_json`: missing field `json`");
}

TEST_F(ExportImportTest, MergingReplacesWorkspacesByIdAndFoldsRecordsIn) {
    write_file(file, R"({"schema_version": 4, "active_workspace_id": "gone",
      "workspaces": [{"id": "default", "name": "Everything"}, {"id": "a", "name": "A", "created_ts": 1}],
      "repo_meta": {
        "/kept": {"tags": ["b", "c"], "color": "#111", "notes": "mine", "focus_seconds": 9,
                  "todos": [{"id": "t1", "body": "old"}]},
        "/empty": {"tags": []}},
      "smart_filters": [{"id": "f1", "name": "n", "expression": "e"}],
      "pomodoro": {"phase": "focus", "planned_seconds": 1, "completed_focus_cycles": 2}})");
    const std::string text =
        doc(R"([{"id": "a", "name": "A2", "created_ts": 7}, {"id": "", "name": ""}, {"id": "", "name": "again"}])",
            R"({"/kept": {"tags": ["a", "b"], "color": "#222", "icon": "i", "notes": "theirs",
                     "todos": [{"id": "t1", "body": "new"}, {"id": "t2", "body": "two"}], "focus_seconds": 50},
           "/empty": {"notes": "filled"},
           "/new": {"tags": ["x"], "pins": [{"id": "p", "label": "l", "url": "u", "created_ts": 1}],
                    "focus_seconds": 99, "last_focused_ts": 5}})",
            R"([{"id": "f1", "name": "other", "expression": "e"}, {"id": "f2", "name": "m", "expression": "e"}])");
    EXPECT_EQ(ok("workspace_import_json", import_req(text, false)), Json(1));
    auto s = file_json();
    EXPECT_EQ(s["schema_version"], 4);
    EXPECT_EQ(s["active_workspace_id"], "gone");
    EXPECT_EQ(s["pomodoro"]["completed_focus_cycles"], 2);
    ASSERT_EQ(s["workspaces"].size(), 3u);
    EXPECT_EQ(s["workspaces"][1]["name"], "A2");
    EXPECT_EQ(s["workspaces"][1]["created_ts"], 7);
    EXPECT_EQ(s["workspaces"][2]["name"], "again") << "a repeated id appends once, then replaces";
    const auto& kept = s["repo_meta"]["/kept"];
    EXPECT_EQ(kept["tags"], Json({"b", "c", "a"}));
    EXPECT_EQ(kept["color"], "#111");
    EXPECT_EQ(kept["icon"], "i");
    EXPECT_EQ(kept["notes"], "mine");
    EXPECT_EQ(kept["focus_seconds"], 9);
    ASSERT_EQ(kept["todos"].size(), 2u);
    EXPECT_EQ(kept["todos"][0]["body"], "old");
    EXPECT_EQ(s["repo_meta"]["/empty"]["notes"], "filled");
    EXPECT_EQ(s["repo_meta"]["/new"]["tags"], Json({"x"}));
    EXPECT_EQ(s["repo_meta"]["/new"]["pins"].size(), 1u);
    EXPECT_EQ(s["repo_meta"]["/new"]["focus_seconds"], 0);
    EXPECT_EQ(s["repo_meta"]["/new"]["last_focused_ts"], Json(nullptr));
    ASSERT_EQ(s["smart_filters"].size(), 2u);
    EXPECT_EQ(s["smart_filters"][0]["name"], "n");
}

TEST_F(ExportImportTest, ReplacingTakesTheDocumentAndAddsTheDefaultBack) {
    ok("workspace_save", {{"req", {{"id", "a"}, {"name", "A"}}}});
    ok("workspace_set_active", {{"id", "a"}});
    ok("repo_meta_tag_add", {{"req", {{"path", "/r"}, {"tag", "t"}}}});
    EXPECT_EQ(ok("workspace_import_json", import_req(doc("[]"), true)), Json(0));
    auto s = file_json();
    ASSERT_EQ(s["workspaces"].size(), 1u);
    EXPECT_EQ(s["workspaces"][0]["id"], "default");
    EXPECT_EQ(s["active_workspace_id"], "a") << "kept although no workspace has it";
    EXPECT_EQ(s["repo_meta"], Json::object());

    EXPECT_EQ(
        ok("workspace_import_json",
           import_req(doc(R"([{"id": "x", "name": "X"}, {"id": "default", "name": "Mine"}, {"id": "x", "name": "Y"}])"),
                      true)),
        Json(3));
    s = file_json();
    ASSERT_EQ(s["workspaces"].size(), 3u) << "kept as the document has them";
    EXPECT_EQ(s["workspaces"][1]["name"], "Mine");
    EXPECT_EQ(s["workspaces"][0]["created_ts"], 0);
}

} // namespace
} // namespace orv::workspace::test
