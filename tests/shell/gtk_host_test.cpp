#include "shell/gtk_host.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "runtime/runtime.hpp"
#include "shell/hosts.hpp"
#include "startup/setup.hpp"
#include "support/temp_dir.hpp"

namespace orv::shell {
namespace {

// Ends a loop that a fault left running, so the test fails instead of hanging.
constexpr auto kHangGuard = std::chrono::seconds(60);
constexpr int kHung = 99;

class GtkHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings stay in memory: the session's settings daemon would write into the real home.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        if (!display_available()) GTEST_SKIP() << "no display (run under xvfb-run)";
        runtime::start();
        ASSERT_TRUE(bridge.start());
        guard = runtime::after(std::chrono::duration_cast<std::chrono::milliseconds>(kHangGuard), [a = app] {
            if (Host* h = a.host()) h->exit(kHung);
        });
    }
    void TearDown() override {
        if (guard) guard->cancel();
        bridge.stop();
    }

    test::TempHome home;
    AppHandle app;
    Bridge bridge{app};
    std::unique_ptr<runtime::Timer> guard;
};

TEST_F(GtkHostTest, CloseHidesTheWindowAndTrayQuitEndsTheLoop) {
    struct Seen {
        bool has_window = false, visible = false, tray = false;
        bool visible_after_close = true, has_window_after_close = false;
    } seen;
    int code = run_gtk_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
        auto* host = dynamic_cast<GtkHost*>(a.host());
        if (!host) return fail(AppError::other("the GTK host is not attached"));
        seen.has_window = host->has_window("main");
        seen.visible = host->is_visible("main");
        host->hide_on_close("main");
        TraySpec tray{"main", "Orvane v2.5.30", {{"show", "Show window"}, {"", ""}, {"quit", "Quit Orvane"}}, {}, {}};
        // No tray host runs here: the indicator only warns.
        seen.tray = host->create_tray(std::move(tray)).has_value();
        // From a worker thread, as the tray's and the interface's requests come.
        runtime::spawn([a, host, &seen] {
            host->close("main");
            seen.visible_after_close = host->is_visible("main");
            seen.has_window_after_close = host->has_window("main");
            startup::on_tray_menu_event(a, "quit");
        });
        return {};
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.has_window);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.tray);
    EXPECT_FALSE(seen.visible_after_close);
    EXPECT_TRUE(seen.has_window_after_close);
    EXPECT_EQ(app.host(), nullptr);
}

TEST_F(GtkHostTest, ShowBringsAHiddenWindowBack) {
    bool visible_again = false;
    int code = run_gtk_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
        a.host()->hide("main");
        runtime::spawn([a, &visible_again] {
            auto* host = dynamic_cast<GtkHost*>(a.host());
            startup::show_main_window(a);
            visible_again = host->is_visible("main");
            host->exit(0);
        });
        return {};
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(visible_again);
}

TEST_F(GtkHostTest, ClosingWithoutHideOnCloseEndsTheProgram) {
    int code = run_gtk_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
        runtime::spawn([host = dynamic_cast<GtkHost*>(a.host())] { host->close("main"); });
        return {};
    });
    EXPECT_EQ(code, 0);
}

TEST_F(GtkHostTest, ExitCodeComesBackFromTheLoop) {
    int code = run_gtk_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
        a.host()->exit(7); // during set-up: takes effect once the loop runs
        return {};
    });
    EXPECT_EQ(code, 7);
}

} // namespace
} // namespace orv::shell
