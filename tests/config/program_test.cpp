// The configuration commands through the real program.
#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "support/credential_helper.hpp"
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

TEST(ConfigProgram, SettingsWithATokenSaveAndStickThroughTheHelperBesideTheProgram) {
    TempHome home;
    auto cfg = call_ok("load_config");
    cfg["theme"] = "light";
    cfg["telemetry_installation_id"] = nullptr;
    cfg["forge_hosts"] = Json::array({{{"host", "program.example"}, {"kind", "gitea"}, {"token", "tok-program"}}});
    EXPECT_TRUE(call_ok("save_config", {{"cfg", cfg}}).is_null());
    EXPECT_EQ(read_file(home.config() / "orvane" / "config.toml").find("tok-program"), std::string::npos);

    EXPECT_EQ(call_ok("dismiss_first_run")["first_run_dismissed"], true);
    auto first = call_ok("load_config");
    auto second = call_ok("load_config");
    EXPECT_EQ(second["first_run_dismissed"], true);
    EXPECT_EQ(second["theme"], "light");
    EXPECT_EQ(second["forge_hosts"][0]["token"], "tok-program");
    ASSERT_TRUE(first["telemetry_installation_id"].is_string()) << first.dump();
    EXPECT_EQ(second["telemetry_installation_id"], first["telemetry_installation_id"]);
}

TEST(ConfigProgram, WithoutAnyCredentialHelperASaveKeepsTheRestAndNamesTheToken) {
    if (system_has_libsecret()) GTEST_SKIP() << "git finds a git-credential-libsecret of this machine";
    TempHome home;
    // The program alone in a folder: no helper beside it, none where git looks.
    TempDir bin;
    const fs::path program = bin / "orvane";
    std::error_code ec;
    fs::create_hard_link(ORV_TEST_PROGRAM, program, ec);
    if (ec) fs::copy_file(ORV_TEST_PROGRAM, program);

    auto cfg = call_ok("load_config");
    cfg["theme"] = "light";
    cfg["forge_hosts"] = Json::array({{{"host", "nohelper.example"}, {"kind", "gitlab"}, {"token", "tok-nohelper"}}});
    auto r = run_program({"call", "save_config", Json{{"cfg", cfg}}.dump()}, program.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("The settings were saved, but the credential vault did not store the token of forge host "
                         "'nohelper.example' (gitlab): ORV could not locate the encrypted credential backend "
                         "'libsecret'."),
              std::string::npos)
        << r.err;
    const std::string file = read_file(home.config() / "orvane" / "config.toml");
    EXPECT_NE(file.find("theme = \"light\""), std::string::npos) << file;
    for (const auto& where : {file, r.out, r.err})
        EXPECT_EQ(where.find("tok-nohelper"), std::string::npos) << where;
}

} // namespace
} // namespace orv::test
