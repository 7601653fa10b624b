#include "config/autostart.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "platform/registry.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using orv::test::read_file;
using orv::test::TempHome;

struct AutostartTest : ::testing::Test {
    TempHome home;
    fs::path desktop = home.config() / "autostart" / "orvane.desktop";

    dispatch::Reply set(const Json& enabled) {
        shell::AppHandle app;
        return dispatch::run_command(*dispatch::find_command("autostart_set"), {{"enabled", enabled}}, false, app);
    }
};

TEST(AutostartEntry, TheProgramPathStaysOneArgument) {
    EXPECT_EQ(autostart_value_data("/opt/My Apps/orvane"), "\"/opt/My Apps/orvane\" --autostart");
    EXPECT_EQ(autostart_desktop_entry("/opt/My \"x\" $HOME 100%/orv\\ane"),
              "[Desktop Entry]\nType=Application\nName=Orvane\n"
              "Exec=\"/opt/My \\\\\"x\\\\\" \\\\$HOME 100%%/orv\\\\\\\\ane\" --autostart\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
}

TEST_F(AutostartTest, SwitchingOnWritesTheRunValueAndTheSessionEntry) {
    auto on = set(true);
    ASSERT_TRUE(on.ok) << on.value.dump();
    EXPECT_TRUE(on.value.is_null());
    ASSERT_TRUE(set(true).ok) << "switching on twice rewrites the same value";
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(reg::get_string(kRunKey, kRunValue).value(), "\"" + program + "\" --autostart");
    EXPECT_EQ(read_file(desktop), autostart_desktop_entry(program));
    EXPECT_TRUE(autostart_is_enabled().value());

    ASSERT_TRUE(set(false).ok);
    EXPECT_FALSE(autostart_is_enabled().value());
    EXPECT_FALSE(fs::exists(desktop));
    auto again = set(false);
    EXPECT_TRUE(again.ok && again.value.is_null()) << "switching off when off succeeds";
    EXPECT_EQ(set("yes").value, "invalid args `enabled` for command `autostart_set`: invalid type: string \"yes\", "
                                "expected a boolean");
}

TEST_F(AutostartTest, AFailedWriteIsReportedAsItsPlainText) {
    fs::create_directories(home.config() / "orvane" / "registry.json.lock");
    auto r = set(true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value.get<std::string>().rfind("io error: ", 0), 0u) << r.value.dump();
    EXPECT_FALSE(fs::exists(desktop));
}

} // namespace
} // namespace orv::config
