#include "startup/layout.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

struct LayoutTest : ::testing::Test {
    TempHome home;
    shell::AppHandle app;
    fs::path file = home.config() / "orvane" / "ux_layouts.json";

    void SetUp() override { layout_store_reset(); }
    void TearDown() override { layout_store_reset(); }

    dispatch::Reply call(const char* name, const char* payload) {
        return dispatch::run_command(*dispatch::find_command(name), Json::parse(payload), false, app);
    }
    Json ok(const char* name, const char* payload) {
        auto r = call(name, payload);
        EXPECT_TRUE(r.ok) << name << ": " << r.value.dump();
        return r.value;
    }
};

TEST_F(LayoutTest, CleanProfileAnswersNothingAndWritesNothing) {
    EXPECT_EQ(ok("w3h_layout_get", R"({"repo":"/r"})"), Json(nullptr));
    EXPECT_EQ(ok("w3h_layout_forget", R"({"repo":"/r"})"), Json(nullptr));
    EXPECT_EQ(ok("w3h_layout_snapshot", "{}").dump(), R"({"schema_version":1,"repo_layouts":{},"global_splits":{}})");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(LayoutTest, SetMergesIntoTheStoredLayoutAndSavesIt) {
    EXPECT_EQ(ok("w3h_layout_set", R"({"req":{"repo":"/r"}})").dump(), "{}");
    EXPECT_EQ(ok("w3h_layout_set", R"({"req":{"repo":"/r","nav_width_px":320}})").dump(), R"({"nav_width_px":320})");
    EXPECT_EQ(read_file(file), R"({
  "schema_version": 1,
  "repo_layouts": {
    "/r": {
      "nav_width_px": 320
    }
  },
  "global_splits": {}
})");
    // Absent or null keeps a value; later scroll pairs of one view win; other views stay.
    ok("w3h_layout_set", R"({"req":{"repo":"/r","nav_width_px":null,"last_tab":"history",
                             "scroll":[["history",40],["files",10],["history",90]]}})");
    EXPECT_EQ(ok("w3h_layout_set", R"({"req":{"repo":"/r","scroll":[["files",0]]}})").dump(),
              R"({"nav_width_px":320,"last_tab":"history","scroll":{"files":0,"history":90}})");
    // Keys are taken exactly as given.
    ok("w3h_layout_set", R"({"req":{"repo":"/R/","bottom_height_px":0}})");
    EXPECT_EQ(ok("w3h_layout_get", R"({"repo":"/R/"})").dump(), R"({"bottom_height_px":0})");
    EXPECT_EQ(ok("w3h_layout_get", R"({"repo":"/r"})").dump(),
              R"({"nav_width_px":320,"last_tab":"history","scroll":{"files":0,"history":90}})");

    ok("w3h_layout_forget", R"({"repo":"/r"})");
    EXPECT_EQ(codec::parse(read_file(file))->at("repo_layouts").dump(), R"({"/R/":{"bottom_height_px":0}})");
}

TEST_F(LayoutTest, GlobalSplitsAreSetRemovedAndAlwaysSaved) {
    ok("w3h_layout_global_split_set", R"({"req":{"key":"missing","px":null}})");
    ASSERT_TRUE(fs::exists(file));
    ok("w3h_layout_global_split_set", R"({"req":{"key":"b","px":-3}})");
    ok("w3h_layout_global_split_set", R"({"req":{"key":"a","px":200}})");
    ok("w3h_layout_global_split_set", R"({"req":{"key":"b"}})");
    EXPECT_EQ(ok("w3h_layout_snapshot", "{}")["global_splits"].dump(), R"({"a":200})");
}

TEST_F(LayoutTest, ArgumentsOutsideTheirTypesAreRefusedBeforeAnyChange) {
    for (const char* req : {R"({"req":{"repo":"/r","nav_width_px":-5}})", R"({"req":{"nav_width_px":5}})",
                            R"({"req":{"repo":"/r","scroll":[["a",2147483648]]}})"}) {
        auto r = call("w3h_layout_set", req);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value.get<std::string>().rfind("invalid args `req` for command `w3h_layout_set`: ", 0), 0u)
            << r.value;
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(LayoutTest, FileContentsDecideTheStartingStore) {
    struct Case {
        const char* text;
        const char* snapshot;
        bool set_aside; // unreadable: kept beside the store when the first change rewrites it
    };
    for (const auto& c : {
             Case{" \n", R"({"schema_version":1,"repo_layouts":{},"global_splits":{}})", false},
             Case{R"({"repo_layouts":{}})", R"({"schema_version":0,"repo_layouts":{},"global_splits":{}})", false},
             Case{"not json", R"({"schema_version":1,"repo_layouts":{},"global_splits":{}})", true},
             Case{R"({"repo_layouts":{"/r":{"nav_width_px":-5}}})",
                  R"({"schema_version":1,"repo_layouts":{},"global_splits":{}})", true},
             Case{R"({"repo_layouts":{"/r":{"last_tab":"a","last_tab":"b"}}})",
                  R"({"schema_version":1,"repo_layouts":{},"global_splits":{}})", true},
         }) {
        SCOPED_TRACE(c.text);
        layout_store_reset();
        fs::remove(file.string() + ".unreadable");
        write_file(file, c.text);
        EXPECT_EQ(ok("w3h_layout_snapshot", "{}").dump(), c.snapshot);
        ok("w3h_layout_global_split_set", R"({"req":{"key":"k","px":1}})");
        auto saved = codec::parse(read_file(file));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->at("global_splits").dump(), R"({"k":1})");
        EXPECT_EQ(saved->at("schema_version"), Json::parse(c.snapshot)["schema_version"]);
        EXPECT_EQ(fs::exists(file.string() + ".unreadable"), c.set_aside);
        if (c.set_aside) {
            EXPECT_EQ(read_file(file.string() + ".unreadable"), c.text);
        }
    }
}

TEST_F(LayoutTest, LoadReadsTheFileAsItStands) {
    auto fresh = layout_store_load();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->schema_version, 1u);
    EXPECT_TRUE(fs::exists(file.parent_path()));
    write_file(file, "not json");
    auto bad = layout_store_load();
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display().rfind("layout store parse: ", 0), 0u) << bad.error().display();
}

} // namespace
} // namespace orv::startup
