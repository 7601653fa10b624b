#include "startup/state.hpp"

#include <gtest/gtest.h>

#include "addons/host.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

TEST(CreateManagedState, ManagesTheMcpRecordsAndTheExtensionHost) {
    test::TempHome home;
    shell::AppHandle app;
    auto s = create_managed_state(app);
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(app.state<mcp::McpState>(), s->mcp_state);
    EXPECT_EQ(app.state<mcp::McpAccess>(), s->mcp_access);
    auto host = app.state<addons::ExtensionHost>();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->root(), home.config() / "orvane" / "extensions");

    s->mcp_access->read([](const mcp::McpAccessState& a) {
        EXPECT_EQ(*a.read_token, "uninitialized");
        EXPECT_EQ(*a.write_token, "uninitialized");
        EXPECT_FALSE(a.approval);
        EXPECT_EQ(a.generation, 0u);
    });
    s->mcp_state->read([](const mcp::McpStateInner& m) {
        EXPECT_FALSE(m.app);
        EXPECT_FALSE(m.ui.batch_running);
        EXPECT_TRUE(m.log.empty());
        EXPECT_TRUE(m.activity.empty());
    });
}

} // namespace
} // namespace orv::startup
