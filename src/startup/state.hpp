#pragma once
// The long-lived state start-up creates and hands to the shell as managed state.

#include <memory>

#include "core/error.hpp"
#include "mcp/state.hpp"
#include "shell/app_handle.hpp"

namespace orv::startup {

struct StartupState {
    std::shared_ptr<mcp::McpState> mcp_state;
    std::shared_ptr<mcp::McpAccess> mcp_access;
};

// Creates the MCP state and access state and the extension host and puts them under the
// application's managed state. Fails only when the extension host cannot be created at all.
Result<StartupState> create_managed_state(const shell::AppHandle& app);

} // namespace orv::startup
