#include "mcp/ui_state.hpp"

#include "core/dates.hpp"

namespace orv::mcp {

void mcp_publish_state(McpState& state, McpUiState ui) {
    state.write([&](McpStateInner& s) {
        ui.last_updated = dates::rfc3339(std::chrono::system_clock::now(), "+00:00");
        s.ui = std::move(ui);
    });
}

void mcp_publish_log_entry(McpState& state, LogEntry entry) {
    state.write([&](McpStateInner& s) {
        s.log.push_front(std::move(entry));
        while (s.log.size() > kLogLimit)
            s.log.pop_back();
    });
}

} // namespace orv::mcp
