#include "automation/store.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::automation {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

struct AutomationStoreTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "automation.json";
    void SetUp() override { automation_store().reset(); }
    void TearDown() override { automation_store().reset(); }
};

TEST_F(AutomationStoreTest, InitOnACleanProfileCreatesTheStoreFile) {
    ASSERT_TRUE(automation_init());
    EXPECT_EQ(read_file(file), R"({
  "schema_version": 1,
  "workflows": [],
  "schedules": [],
  "watchers": [],
  "custom_commands": [],
  "run_log": []
})");
    EXPECT_EQ(automation_store_snapshot().schema_version, 1u);
}

TEST_F(AutomationStoreTest, MissingKeysTakeTheirDefaults) {
    write_file(file, R"({"schedules": [{"id": "s", "workflow_id": "w", "cron": "* * * * *"}],
        "watchers": [{"id": "x", "workflow_id": "w", "path": "/p"}],
        "workflows": [{"id": "w", "name": "W", "yaml": "steps: []"}]})");
    ASSERT_TRUE(automation_init());
    auto s = automation_store_snapshot();
    EXPECT_EQ(s.schema_version, 0u);
    ASSERT_EQ(s.schedules.size(), 1u);
    EXPECT_TRUE(s.schedules[0].enabled);
    ASSERT_EQ(s.watchers.size(), 1u);
    EXPECT_FALSE(s.watchers[0].recursive);
    EXPECT_TRUE(s.watchers[0].enabled);
    ASSERT_EQ(s.workflows.size(), 1u);
    EXPECT_TRUE(s.workflows[0].tags.empty());

    ASSERT_TRUE(automation_store().save());
    auto text = read_file(file);
    EXPECT_NE(text.find("\"last_fired_ts\": null"), std::string::npos) << "optional keys are always written";
}

TEST_F(AutomationStoreTest, AnUnreadableStoreStartsEmptyAndIsNotLost) {
    const std::string bad = R"({"schema_version": 1, "schedules": [{"id": "s", "workflow_id": "w"}]})";
    write_file(file, bad);
    auto direct = automation_store_load();
    ASSERT_FALSE(direct);
    EXPECT_EQ(direct.error().display(), "json error: missing field `cron` at line 1 column 67");

    ASSERT_TRUE(automation_init()) << "a load failure is not reported";
    EXPECT_EQ(automation_store_snapshot().schema_version, 0u);
    EXPECT_EQ(read_file(file), bad);
    ASSERT_TRUE(automation_store().write([](AutomationStore& s) { s.run_log.clear(); }));
    EXPECT_EQ(read_file(file.string() + ".unreadable"), bad);
}

TEST_F(AutomationStoreTest, OnlyAFolderFailureIsReported) {
    write_file(home.config(), "in the way");
    auto r = automation_init();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "io error: Not a directory (os error 20)");

    unsetenv("ORV_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    r = automation_init();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "could not resolve OS config dir");
}

} // namespace
} // namespace orv::automation
