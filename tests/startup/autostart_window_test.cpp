// A start at sign-in keeps the window hidden in the tray; a start by hand shows it.
#include <cstdlib>

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "shell/bridge.hpp"
#include "shell/gtk_host.hpp"
#include "shell/hosts.hpp"
#include "startup/setup.hpp"
#include "startup/state.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

struct Seen {
    bool after_setup = false;
    bool after_show = false;
};

// Runs the set-up hook in the GTK host for a process started with `args`, then asks the window.
Seen start_with(std::vector<std::string> args) {
    shell::AppHandle app;
    app.set_args(std::move(args));
    auto state = create_managed_state(app).value();
    shell::Bridge bridge(app);
    EXPECT_TRUE(bridge.start());
    Seen seen;
    shell::run_gtk_host(app, bridge, [&](const shell::AppHandle& a) -> Result<void> {
        ORV_TRY(setup_app(a, state.mcp_state, state.mcp_access));
        runtime::spawn([a, &seen] {
            auto* host = dynamic_cast<shell::GtkHost*>(a.host());
            seen.after_setup = host->is_visible("main");
            on_tray_menu_event(a, "show");
            seen.after_show = host->is_visible("main");
            host->exit(0);
        });
        return {};
    });
    stop_background_tasks(app);
    bridge.stop();
    return seen;
}

TEST(AutostartWindow, OnlyTheAutostartArgumentKeepsTheWindowHidden) {
    setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!shell::display_available()) GTEST_SKIP() << "no display (run under xvfb-run)";
    test::TempHome home;
    auto by_hand = start_with({"/usr/bin/orvane"});
    EXPECT_TRUE(by_hand.after_setup);
    auto at_sign_in = start_with({"/usr/bin/orvane", "--autostart"});
    EXPECT_FALSE(at_sign_in.after_setup);
    EXPECT_TRUE(at_sign_in.after_show) << "the tray's Show window brings it back";
}

} // namespace
} // namespace orv::startup
