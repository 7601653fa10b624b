#pragma once
// The agent bridge's shared state and access state, created by start-up and managed by the
// shell for the life of the process.

#include <memory>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/locked.hpp"
#include "shell/app_handle.hpp"

namespace orv::mcp {

// What the window publishes of itself (mcp_publish_state).
struct McpUiState {
    std::optional<Json> batch_running; // present while the interface runs a batch operation
};

struct McpStateInner {
    std::optional<shell::AppHandle> app;
    std::optional<McpUiState> ui;
};

struct McpAccessState {
    std::string token_hash = "uninitialized";
    std::string capability_scope = "uninitialized";
};

using McpState = RwLocked<McpStateInner>;
using McpAccess = RwLocked<McpAccessState>;

} // namespace orv::mcp
