#pragma once
// Request bodies of the bridge's window and application tools. The names they carry are checked
// by the tools against their own lists after decoding.

#include <optional>
#include <string>

#include "core/codec.hpp"

namespace orv::mcp {

struct OpenTabBody {
    std::string tab;
};
ORV_RECORD(OpenTabBody, field("tab", &OpenTabBody::tab))

struct SetFilterBody {
    std::string filter;
};
ORV_RECORD(SetFilterBody, field("filter", &SetFilterBody::filter))

// The command line the AI tutor explains.
struct AiTutorBody {
    std::string command;
};
ORV_RECORD(AiTutorBody, field("command", &AiTutorBody::command))

struct AutostartSetBody {
    bool enabled = false;
};
ORV_RECORD(AutostartSetBody, field("enabled", &AutostartSetBody::enabled))

// The screenshot tool's query; no `monitor` means the primary one.
struct ScreenshotQuery {
    std::optional<std::string> monitor;
};
ORV_RECORD(ScreenshotQuery, field("monitor", &ScreenshotQuery::monitor).defaulted())

} // namespace orv::mcp
