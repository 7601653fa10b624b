#include "mcp/ui_state.hpp"

#include <ctime>

#include <fmt/format.h>

namespace orv::mcp {

std::string datetime_to_rfc3339(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
    auto secs = ns / 1'000'000'000;
    auto frac = ns % 1'000'000'000;
    if (frac < 0) {
        frac += 1'000'000'000;
        --secs;
    }
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (frac != 0) {
        if (frac % 1'000'000 == 0)
            out += fmt::format(".{:03}", frac / 1'000'000);
        else if (frac % 1'000 == 0)
            out += fmt::format(".{:06}", frac / 1'000);
        else
            out += fmt::format(".{:09}", frac);
    }
    return out + "+00:00";
}

void mcp_publish_state(McpState& state, McpUiState ui) {
    state.write([&](McpStateInner& s) {
        ui.last_updated = datetime_to_rfc3339(std::chrono::system_clock::now());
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
