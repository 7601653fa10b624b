#include "shell/gtk_host.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "runtime/runtime.hpp"
#include "shell/hosts.hpp"
#include "shell/window_fit.hpp"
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

// Where the window lands once mapped, and the work area of its monitor.
struct Landing {
    Host* host = nullptr;
    GdkRectangle frame{}, area{};
    bool mapped = false;
};

gboolean on_first_map(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* seen = static_cast<Landing*>(data);
    GdkWindow* gw = gtk_widget_get_window(widget);
    gdk_window_get_frame_extents(gw, &seen->frame);
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(gw), gw), &seen->area);
    seen->mapped = true;
    seen->host->exit(0);
    return FALSE;
}

// scripts/test's display keeps the configured 1400 x 900; ctest also runs this on a 1366 x 768
// display of its own (ORV_TEST_SCREEN), where that size would run off the right and bottom.
TEST_F(GtkHostTest, TheFirstWindowFitsTheScreenCentredAndKeepsItsSizeWhereItFits) {
    Landing seen;
    int code = run_gtk_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
        seen.host = a.host();
        // Set-up runs on the loop before the window is mapped: the handler sees the first map.
        a.host()->with_native_window("main", [&seen](void* native) {
            g_signal_connect(GTK_WIDGET(native), "map-event", G_CALLBACK(on_first_map), &seen);
        });
        return {};
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(seen.mapped);
    const auto& f = seen.frame;
    const auto& area = seen.area;
    if (const char* screen = std::getenv("ORV_TEST_SCREEN"))
        EXPECT_EQ(std::to_string(area.width) + "x" + std::to_string(area.height), screen);
    EXPECT_GE(f.x, area.x);
    EXPECT_GE(f.y, area.y);
    EXPECT_LE(f.x + f.width, area.x + area.width);
    EXPECT_LE(f.y + f.height, area.y + area.height);
    EXPECT_NEAR(f.x - area.x, area.x + area.width - (f.x + f.width), 1);
    EXPECT_NEAR(f.y - area.y, area.y + area.height - (f.y + f.height), 1);
    if (area.width >= 1400 + kFrameAllowance.width && area.height >= 900 + kFrameAllowance.height) {
        EXPECT_EQ(f.width, 1400);
        EXPECT_EQ(f.height, 900);
    } else {
        EXPECT_GE(f.width, area.width - kFrameAllowance.width);
        EXPECT_GE(f.height, area.height - kFrameAllowance.height);
    }
}

TEST(WindowFit, ShrinksOnlyWhatDoesNotFitAndNeverKeepsAMinimumAboveTheSize) {
    struct Case {
        WindowSize area;
        bool decorated;
        WindowFit fit;
    };
    const WindowSize wanted{1400, 900}, min{1100, 720};
    for (const auto& c : {
             Case{{1600, 1000}, true, {wanted, min, false}},
             Case{{1416, 948}, true, {wanted, min, false}},              // just fits with its frame
             Case{{1366, 768}, true, {{1350, 720}, {1100, 720}, true}},  // the laptop
             Case{{1366, 768}, false, {{1366, 768}, {1100, 720}, true}}, // no frame to leave room for
             Case{{1920, 700}, true, {{1400, 652}, {1100, 652}, true}},  // only the height
             Case{{1024, 600}, true, {{1008, 552}, {1008, 552}, true}},  // smaller than the minimum
             Case{{0, 0}, true, {wanted, min, false}},                   // no monitor known
         }) {
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
        EXPECT_EQ(fit_window(wanted, min, c.area, c.decorated), c.fit);
    }
}

} // namespace
} // namespace orv::shell
