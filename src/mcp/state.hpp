#pragma once
// The agent bridge's shared state and access state, created by start-up and managed by the
// shell for the life of the process.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "core/locked.hpp"
#include "shell/app_handle.hpp"

namespace orv::mcp {

// What the window publishes of itself (mcp_publish_state); the bridge interprets none of it.
struct McpUiState {
    std::optional<std::string> view;
    std::optional<std::string> selected_repo;
    std::optional<std::string> selected_repo_name;
    std::optional<std::string> current_tab;
    std::optional<std::string> search;
    std::optional<std::string> status_filter;
    std::optional<bool> log_open;
    std::optional<bool> settings_open;
    std::optional<bool> help_open;
    std::optional<bool> palette_open;
    std::optional<std::string> batch_running; // present while the interface runs a batch operation
    std::optional<std::string> last_updated;
};
ORV_RECORD(McpUiState, field("view", &McpUiState::view), field("selected_repo", &McpUiState::selected_repo),
           field("selected_repo_name", &McpUiState::selected_repo_name), field("current_tab", &McpUiState::current_tab),
           field("search", &McpUiState::search), field("status_filter", &McpUiState::status_filter),
           field("log_open", &McpUiState::log_open), field("settings_open", &McpUiState::settings_open),
           field("help_open", &McpUiState::help_open), field("palette_open", &McpUiState::palette_open),
           field("batch_running", &McpUiState::batch_running), field("last_updated", &McpUiState::last_updated));

// One line of the bridge log.
struct LogEntry {
    std::string id;
    std::int64_t ts = 0;
    std::string repo;
    std::string op;
    std::string stage;
    std::string stdout_text;
    std::string stderr_text;
    std::optional<std::int32_t> exit_code;
    std::optional<std::string> error;
};
ORV_RECORD(LogEntry, field("id", &LogEntry::id), field("ts", &LogEntry::ts), field("repo", &LogEntry::repo),
           field("op", &LogEntry::op), field("stage", &LogEntry::stage), field("stdout", &LogEntry::stdout_text),
           field("stderr", &LogEntry::stderr_text), field("exit_code", &LogEntry::exit_code),
           field("error", &LogEntry::error));

// One tool call an agent made through the bridge.
struct McpActivityEntry {
    std::int64_t ts = 0;
    std::string tool;
    std::string repo;
    bool ok = false;
    std::optional<std::string> error;
};
ORV_RECORD(McpActivityEntry, field("ts", &McpActivityEntry::ts), field("tool", &McpActivityEntry::tool),
           field("repo", &McpActivityEntry::repo), field("ok", &McpActivityEntry::ok),
           field("error", &McpActivityEntry::error));

// Created empty at start-up: no handle, every list and map empty, every optional value absent.
struct McpStateInner {
    std::optional<shell::AppHandle> app;
    McpUiState ui;
    std::deque<LogEntry> log;              // newest first, at most 500
    std::deque<McpActivityEntry> activity; // newest first, at most 100
    std::deque<std::int64_t> rate_global;  // call times in ms, oldest first
    std::unordered_map<std::string, std::deque<std::int64_t>> rate_per_tool;
};

// Both tokens hold this text until the bridge mints real ones; the bridge never serves with it.
inline constexpr const char* kUninitializedToken = "uninitialized";

struct McpAccessState {
    std::shared_ptr<const std::string> read_token = std::make_shared<const std::string>(kUninitializedToken);
    std::shared_ptr<const std::string> write_token = std::make_shared<const std::string>(kUninitializedToken);
    std::shared_ptr<const std::string> approval; // pending single-use approval
    std::int64_t approval_expires_unix_ns = 0;   // meaningful only with an approval
    std::uint64_t generation = 0;                // successful mints since start
};

using McpState = RwLocked<McpStateInner>;
using McpAccess = RwLocked<McpAccessState>;

} // namespace orv::mcp
