// The configuration commands through the real program.
#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "support/git_repo.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {

Json call_ok(const std::string& name, const Json& args = Json::object()) {
    auto r = run_program({"call", name, args.dump()});
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    auto v = codec::parse(r.out);
    return v ? *v : Json("unparsable: " + r.out);
}

TEST(ConfigProgram, SettingsDiscoveryAndCloneWorkEndToEnd) {
    TempHome home;
    TempDir work;
    TestRepo origin;
    origin.commit("first");
    auto cfg = call_ok("load_config");
    EXPECT_EQ(cfg["theme"], "dark");
    EXPECT_TRUE(fs::exists(home.config() / "orvane" / "config.toml"));

    const auto dest = fs::canonical(work.path()) / "projects" / "copy";
    auto cloned = call_ok("git_clone", {{"req", {{"url", origin.str()}, {"destination", dest.string()}}}});
    EXPECT_EQ(cloned["path"], dest.string());
    auto added = call_ok("add_path", {{"extra", (fs::canonical(work.path()) / "projects").string()}});
    auto found =
        call_ok("discover_repos", {{"roots", Json::array()}, {"extras", added["extra_paths"]}, {"maxDepth", 6}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["path"], dest.string());
    EXPECT_EQ(found[0]["name"], "copy");
}

TEST(ConfigProgram, ShellExtensionAndAutostartRegisterTheRunningProgram) {
    TempHome home;
    auto status = call_ok("shell_ext_install");
    ASSERT_EQ(status["registered"], true) << status.dump();
    EXPECT_EQ(status["dll_present"], true);
    EXPECT_EQ(fs::path(status["dll_path"].get<std::string>()).filename(), "orvane_shell.so");
    EXPECT_EQ(call_ok("shell_ext_status"), status);
    EXPECT_EQ(call_ok("shell_ext_uninstall")["registered"], false);

    EXPECT_TRUE(call_ok("autostart_set", {{"enabled", true}}).is_null());
    const std::string entry = read_file(home.config() / "autostart" / "orvane.desktop");
    EXPECT_NE(entry.find("Exec=\"" + fs::canonical(ORV_TEST_PROGRAM).string() + "\" --autostart\n"), std::string::npos)
        << entry;
    EXPECT_TRUE(call_ok("autostart_set", {{"enabled", false}}).is_null());
    EXPECT_FALSE(fs::exists(home.config() / "autostart" / "orvane.desktop"));
}

} // namespace
} // namespace orv::test
