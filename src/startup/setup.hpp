#pragma once
// The set-up hook, the handlers of the tray, and the end of what the hook started.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "mcp/state.hpp"
#include "shell/app_handle.hpp"

namespace orv::startup {

Result<void> setup_app(const shell::AppHandle& app, const std::shared_ptr<mcp::McpState>& mcp_state,
                       const std::shared_ptr<mcp::McpAccess>& mcp_access);

// Unminimizes, shows and focuses the main window; nothing when it does not exist.
void show_main_window(const shell::AppHandle& app);

void on_tray_menu_event(const shell::AppHandle& app, std::string_view item_id);
void on_tray_icon_click(const shell::AppHandle& app);

// Stops the background loops the set-up hook started and detaches its deep-link listener; the
// run calls it when the event loop has ended.
void stop_background_tasks(const shell::AppHandle& app);

} // namespace orv::startup
