#include <gtest/gtest.h>

#include <signal.h>

#include <future>

#include "runtime/runtime.hpp"
#include "shell/hosts.hpp"
#include "support/bridge_client.hpp"
#include "support/temp_dir.hpp"

namespace orv::shell {
namespace {

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::start();
        ASSERT_TRUE(bridge.start());
    }
    void TearDown() override { bridge.stop(); }

    test::TempHome home;
    AppHandle app;
    Bridge bridge{app};
};

TEST_F(HeadlessHostTest, ServesUntilExitAndPrintsTheUrl) {
    bool setup_ran = false;
    testing::internal::CaptureStdout();
    int code = run_headless_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
        setup_ran = true;
        Host* host = a.host();
        EXPECT_NE(host, nullptr);
        if (!host) return {};
        EXPECT_FALSE(host->has_window("main"));
        EXPECT_TRUE(host->create_tray(TraySpec{"main", "Orvane", {{"quit", "Quit Orvane"}}, {}, {}}));
        // The bridge answers while the loop runs; exit comes from another thread.
        runtime::spawn([a, port = bridge.port(), token = bridge.token()] {
            test::BridgeClient client(port, token);
            EXPECT_EQ(client.invoke("distribution_channel"), (Json{{"ok", true}, {"value", "direct"}}));
            if (Host* h = a.host()) h->exit(3);
        });
        return {};
    });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(setup_ran);
    EXPECT_EQ(code, 3);
    EXPECT_NE(out.find("Orvane is serving its interface at " + bridge.page_url() + "\n"), std::string::npos);
    EXPECT_EQ(app.host(), nullptr);
}

TEST_F(HeadlessHostTest, TerminationSignalsEndTheLoopWithZero) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        testing::internal::CaptureStdout();
        // Raised during set-up: the loop must still see it once it runs.
        int code = run_headless_host(app, bridge, [&](const AppHandle&) -> Result<void> {
            raise(sig);
            return {};
        });
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        // The handlers are the process's own again.
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

TEST_F(HeadlessHostTest, FailedSetupEndsWithoutServing) {
    testing::internal::CaptureStdout();
    int code = run_headless_host(
        app, bridge, [](const AppHandle&) -> Result<void> { return fail(AppError::other("default window icon")); });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out.find("Orvane is serving"), std::string::npos);
}

} // namespace
} // namespace orv::shell
