#pragma once
// Logging: one logger per module target ("orvane_lib::ai::engine"), all writing to one sink.
// The level comes from ORV_LOG: a default level and/or target=level pairs, comma separated
// ("debug", "warn,orvane_lib::git=trace"); unset or unparsable means info.

#include <string_view>

#include <spdlog/logger.h>

namespace orv::log {

// Installs the sink and reads ORV_LOG. Calling it again does nothing.
void init();

// The logger of one module target, created on first use with the level ORV_LOG gives it.
spdlog::logger& target(std::string_view name);

} // namespace orv::log

// Defines `lg()` in the including .cpp: the logger of that file's module target.
#define ORV_LOG_TARGET(name)                                                                                           \
    namespace {                                                                                                        \
    [[maybe_unused]] spdlog::logger& lg() {                                                                            \
        static spdlog::logger& l = ::orv::log::target(name);                                                           \
        return l;                                                                                                      \
    }                                                                                                                  \
    }
