#include <gtest/gtest.h>

#include "config/app_config.hpp"
#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
using orv::test::read_file;
using orv::test::TempDir;
using orv::test::TempHome;
using orv::test::write_file;

dispatch::Reply call(const std::string& name, const Json& payload = Json::object()) {
    static shell::AppHandle app;
    const auto* entry = dispatch::find_command(name);
    if (!entry) return {false, Json("no command " + name)};
    return dispatch::run_command(*entry, payload, false, app);
}

struct ConfigCommandsTest : ::testing::Test {
    TempHome home;
    TempDir work;
    fs::path file = home.config() / "orvane" / "config.toml";

    Json ok(const std::string& name, const Json& payload = Json::object()) {
        auto r = call(name, payload);
        EXPECT_TRUE(r.ok) << name << ": " << r.value.dump();
        return r.value;
    }
    std::vector<std::string> extras() { return app_config_load().value().extra_paths; }
};

TEST_F(ConfigCommandsTest, LoadConfigCreatesTheFileAndAnswersTheJsonForm) {
    auto v = ok("load_config");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(v["max_depth"], 6);
    EXPECT_TRUE(v["themes"].is_null());
    EXPECT_EQ(v.size(), 15u);
    auto p = ok("config_path").get<std::string>();
    EXPECT_EQ(p, file.string());
}

TEST_F(ConfigCommandsTest, SaveConfigReplacesTheFileAndRefusesARecordWithoutTheme) {
    auto cfg = ok("load_config");
    cfg["roots"] = Json::array({"/r"});
    cfg["telemetry_installation_id"] = nullptr;
    EXPECT_TRUE(ok("save_config", {{"cfg", cfg}}).is_null());
    EXPECT_EQ(read_file(file).find("telemetry_installation_id"), std::string::npos);
    auto loaded = ok("load_config");
    EXPECT_EQ(loaded["roots"], Json::array({"/r"}));
    EXPECT_EQ(loaded["telemetry_installation_id"].get<std::string>().size(), 36u) << "the next load makes a new one";

    const std::string before = read_file(file);
    cfg.erase("theme");
    auto r = call("save_config", {{"cfg", cfg}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "invalid args `cfg` for command `save_config`: missing field `theme`");
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(call("save_config").value,
              "invalid args `cfg` for command `save_config`: command save_config missing required key cfg");
}

TEST_F(ConfigCommandsTest, AddPathAppendsExistingPathsOnceByPathEquality) {
    fs::create_directories(work / "App");
    write_file(work / "notes.txt", "x");
    const std::string app = (work / "App").string();

    auto v = ok("add_path", {{"extra", app}});
    EXPECT_EQ(v["extra_paths"], Json::array({app}));

    const auto written = fs::last_write_time(file);
    const std::string before = read_file(file);
    EXPECT_EQ(ok("add_path", {{"extra", app + "//./"}})["extra_paths"], Json::array({app}));
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(fs::last_write_time(file), written) << "nothing is written when nothing is added";

    // Folder names compare with their case; a file counts like a folder.
    fs::create_directories(work / "app");
    ok("add_path", {{"extra", (work / "app").string()}});
    ok("add_path", {{"extra", (work / "notes.txt").string()}});
    EXPECT_EQ(extras(), (std::vector<std::string>{app, (work / "app").string(), (work / "notes.txt").string()}));
}

TEST_F(ConfigCommandsTest, AddPathRefusesAPathThatDoesNotExist) {
    ok("load_config");
    const std::string before = read_file(file);
    for (const std::string p : {std::string(), (work / "missing").string()}) {
        auto r = call("add_path", {{"extra", p}});
        EXPECT_FALSE(r.ok);
        // The window gets the redacted text, whose trailing ": " goes for the empty path.
        EXPECT_EQ(r.value,
                  p.empty() ? "invalid argument: path does not exist" : "invalid argument: path does not exist: " + p);
    }
    EXPECT_EQ(read_file(file), before);
}

TEST_F(ConfigCommandsTest, RemovePathDropsEveryEqualEntryAndAlwaysSaves) {
    auto cfg = ok("load_config");
    cfg["extra_paths"] = Json::array({"/a/b", "/c", "/a/b/"});
    ok("save_config", {{"cfg", cfg}});
    EXPECT_EQ(ok("remove_path", {{"extra", "/a//b"}})["extra_paths"], Json::array({"/c"}));

    // An unknown key disappears only when the file is written again.
    write_file(file, read_file(file) + "future = 1\n");
    auto v = ok("remove_path", {{"extra", "/not/listed"}});
    EXPECT_EQ(v["extra_paths"], Json::array({"/c"}));
    EXPECT_EQ(read_file(file).find("future"), std::string::npos);
}

TEST_F(ConfigCommandsTest, DismissFirstRunSetsTheFlagEveryTime) {
    EXPECT_EQ(ok("dismiss_first_run")["first_run_dismissed"], true);
    EXPECT_EQ(ok("dismiss_first_run")["first_run_dismissed"], true);
    EXPECT_TRUE(app_config_load()->first_run_dismissed);
}

TEST_F(ConfigCommandsTest, AnUnreadableFileFailsEveryCommandButSaveConfigAndConfigPath) {
    write_file(file, "roots = ");
    for (const char* name : {"load_config", "dismiss_first_run", "get_auto_fetch_status", "forge_hosts_list"}) {
        auto r = call(name);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_EQ(r.value.get<std::string>().rfind("toml parse error: ", 0), 0u) << r.value.dump();
    }
    EXPECT_TRUE(call("config_path").ok);
    auto cfg = codec::encode(app_config_new());
    EXPECT_TRUE(call("save_config", {{"cfg", cfg}}).ok);
    EXPECT_TRUE(call("load_config").ok);
}

TEST_F(ConfigCommandsTest, AutoFetchStatusFollowsTheIntervalAlone) {
    EXPECT_EQ(ok("get_auto_fetch_status"), Json::parse(R"({"enabled":false,"interval_secs":0})"));
    auto cfg = ok("load_config");
    cfg["auto_fetch"] = false;
    cfg["auto_fetch_interval_secs"] = 300;
    ok("save_config", {{"cfg", cfg}});
    EXPECT_EQ(json::to_text(ok("get_auto_fetch_status")), R"({"enabled":true,"interval_secs":300})");
    cfg["auto_fetch"] = true;
    cfg["auto_fetch_interval_secs"] = 0;
    ok("save_config", {{"cfg", cfg}});
    EXPECT_EQ(ok("get_auto_fetch_status")["enabled"], false);
}

TEST_F(ConfigCommandsTest, ForgeHostsListAnswersTheStoredHosts) {
    EXPECT_EQ(ok("forge_hosts_list"), Json::array());
    auto cfg = ok("load_config");
    cfg["forge_hosts"] = Json::parse(R"([{"host":"b","kind":"gitea"},["a","custom",null]])");
    ok("save_config", {{"cfg", cfg}});
    EXPECT_EQ(json::to_text(ok("forge_hosts_list")),
              R"([{"host":"b","kind":"gitea","token":null},{"host":"a","kind":"custom","token":null}])");
}

} // namespace
} // namespace orv::config
