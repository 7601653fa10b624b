#pragma once
// What the window publishes for the agent bridge: its view snapshot and its operation log, kept
// in the bridge's shared state for the bridge's state and log routes.

#include <string>

#include "mcp/state.hpp"

namespace orv::mcp {

inline constexpr std::size_t kLogLimit = 500;

// Replaces the snapshot whole, with last_updated set to now (the window's value is discarded).
void mcp_publish_state(McpState& state, McpUiState ui);

// Puts the entry first in the log and drops the oldest beyond 500.
void mcp_publish_log_entry(McpState& state, LogEntry entry);

} // namespace orv::mcp
