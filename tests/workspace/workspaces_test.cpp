#include "core/dates.hpp"
#include "workspace/workspaces.hpp"

#include "fixture.hpp"
#include "workspace/default_workspace.hpp"

namespace orv::workspace::test {
namespace {

using WorkspacesTest = WorkspaceFixture;

Json save_req(const std::string& id, const std::string& name = "Name") {
    return {{"req", {{"id", id}, {"name", name}}}};
}

std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& w : list)
        out.push_back(w["id"]);
    return out;
}

TEST_F(WorkspacesTest, AFreshStoreListsTheActiveDefaultWorkspace) {
    auto list = ok("workspace_list");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], "default");
    EXPECT_EQ(list[0]["name"], "Everything");
    EXPECT_EQ(ok("workspace_store_all")["active_workspace_id"], "default");
}

TEST_F(WorkspacesTest, SavingFillsDefaultsStampsTheTimeAndReplacesInPlace) {
    const std::int64_t before = dates::unix_ms_now();
    auto w = ok("workspace_save", save_req("work", " Work "));
    EXPECT_EQ(json::to_text(w),
              R"({"id":"work","name":" Work ","color":null,"icon":null,"included_repos":[],"tags_filter":[],)"
              R"("sort_key":"recent","custom_order":[],"default_status_filter":null,"created_ts":)" +
                  w["created_ts"].dump() + "}");
    EXPECT_GE(w["created_ts"].get<std::int64_t>(), before);
    ok("workspace_save", save_req("home"));
    auto again = ok("workspace_save", {{"req",
                                        {{"id", "work"},
                                         {"name", "Job"},
                                         {"color", "#22c55e"},
                                         {"sort_key", nullptr},
                                         {"tags_filter", {"a"}},
                                         {"created_ts", 5}}}});
    EXPECT_EQ(again["sort_key"], "recent");
    EXPECT_GE(again["created_ts"].get<std::int64_t>(), w["created_ts"].get<std::int64_t>());
    auto list = ok("workspace_list");
    EXPECT_EQ(ids(list), (std::vector<std::string>{"default", "work", "home"}));
    EXPECT_EQ(list[1], again);
    EXPECT_EQ(file_json()["workspaces"], list);
}

TEST_F(WorkspacesTest, IdsAndNamesFollowTheRules) {
    std::string euro22;
    for (int i = 0; i < 22; ++i)
        euro22 += "\xe2\x82\xac";
    struct Case {
        std::string id;
        std::string name;
        const char* error; // empty when accepted
    };
    for (const auto& c : std::vector<Case>{
             {std::string(64, 'a'), "n", ""},
             {std::string(65, 'a'), "n", "workspace id must be 64 chars or fewer"},
             {euro22, "n", "workspace id must be 64 chars or fewer"},
             {"   ", "n", "workspace id is required"},
             {"a/b", "n", "workspace id must not contain slashes or newlines"},
             {"a\\b", "n", "workspace id must not contain slashes or newlines"},
             {"a\nb", "n", "workspace id must not contain slashes or newlines"},
             {" a\rb ", "n", ""},
             {"ok", " \t ", "workspace name is required"},
         }) {
        auto r = call("workspace_save", save_req(c.id, c.name));
        if (std::string(c.error).empty())
            EXPECT_TRUE(r.ok) << c.id << " " << r.value.dump();
        else
            EXPECT_EQ(r.value, Json("invalid argument: " + std::string(c.error))) << c.id;
    }
    EXPECT_EQ(err("workspace_set_active", {{"id", ""}}), "invalid argument: workspace id is required");
    EXPECT_EQ(err("workspace_set_active", {{"id", "nope"}}), "invalid argument: workspace `nope` not found");
}

TEST_F(WorkspacesTest, DeletingAndActivating) {
    ok("workspace_save", save_req("a"));
    EXPECT_EQ(ok("workspace_set_active", {{"id", "a"}}), Json(nullptr));
    EXPECT_EQ(file_json()["active_workspace_id"], "a");
    EXPECT_EQ(err("workspace_delete", {{"id", "default"}}),
              "invalid argument: the default workspace cannot be deleted");
    EXPECT_EQ(err("workspace_delete", {{"id", "gone"}}), "invalid argument: workspace `gone` not found");
    EXPECT_EQ(ok("workspace_delete", {{"id", "a"}}), Json(nullptr));
    auto all = file_json();
    EXPECT_EQ(all["active_workspace_id"], "default");
    EXPECT_EQ(ids(all["workspaces"]), (std::vector<std::string>{"default"}));
}

TEST_F(WorkspacesTest, ReorderingTakesListedIdsFirstAndLosesNothing) {
    for (const char* id : {"a", "b", "c"})
        ok("workspace_save", save_req(id));
    ok("workspace_update_order", {{"order", {"c", "a", "c", "zz", "default"}}});
    EXPECT_EQ(ids(ok("workspace_list")), (std::vector<std::string>{"c", "a", "default", "b"}));
    auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    ok("workspace_update_order", {{"order", Json::array()}});
    EXPECT_GT(fs::last_write_time(file), old) << "saved even when nothing moved";
    EXPECT_EQ(ids(file_json()["workspaces"]), (std::vector<std::string>{"c", "a", "default", "b"}));
}

TEST_F(WorkspacesTest, AFailedSaveKeepsTheWorkspaceInMemory) {
    ok("workspace_list");
    block_saves();
    EXPECT_EQ(err("workspace_save", save_req("w")).rfind("io error: ", 0), 0u);
    EXPECT_EQ(ids(ok("workspace_list")), (std::vector<std::string>{"default", "w"}));
}

TEST_F(WorkspacesTest, SmartFiltersAreTrimmedCheckedAndRemovedById) {
    EXPECT_EQ(ok("smart_filter_list"), Json::array());
    auto f = ok("smart_filter_add", {{"name", " Behind "}, {"expression", " dirty and behind "}});
    EXPECT_EQ(f["name"], "Behind");
    EXPECT_EQ(f["expression"], "dirty and behind");
    EXPECT_EQ(f["id"].get<std::string>().size(), 37u);
    auto g = ok("smart_filter_add", {{"name", "Behind"}, {"expression", std::string(256, 'e')}});
    EXPECT_NE(f["id"], g["id"]);
    std::string euro86;
    for (int i = 0; i < 86; ++i)
        euro86 += "\xe2\x82\xac";
    for (const auto& [name, expr, text] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"", std::string(300, 'e'), "smart filter name and expression are required"},
             {"n", " \n", "smart filter name and expression are required"},
             {"n", std::string(257, 'e'), "smart filter expression must be 256 chars or fewer"},
             {"n", euro86, "smart filter expression must be 256 chars or fewer"},
         })
        EXPECT_EQ(err("smart_filter_add", {{"name", name}, {"expression", expr}}), "invalid argument: " + text);
    EXPECT_EQ(err("smart_filter_remove", {{"id", " x"}}), "invalid argument: filter ` x` not found");
    ok("smart_filter_remove", {{"id", f["id"]}});
    EXPECT_EQ(ok("smart_filter_list"), Json({g}));
    EXPECT_EQ(file_json()["smart_filters"], Json({g}));

    // An edited file may hold one id twice; one removal takes both. A missing time reads as 0.
    workspace_store().reset();
    write_file(file, R"({"smart_filters": [{"id": "d", "name": "a", "expression": "e"}, ["d", "b", "e", 4],
                         ["k", "c", "e"]]})");
    EXPECT_EQ(ok("smart_filter_list")[2]["created_ts"], 0);
    ok("smart_filter_remove", {{"id", "d"}});
    EXPECT_EQ(json::to_text(file_json()["smart_filters"]),
              R"([{"id":"k","name":"c","expression":"e","created_ts":0}])");
}

} // namespace
} // namespace orv::workspace::test
