#include "core/log.hpp"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace orv::log {
namespace {

struct Filter {
    spdlog::level::level_enum fallback = spdlog::level::info;
    std::vector<std::pair<std::string, spdlog::level::level_enum>> targets; // longest prefix wins

    spdlog::level::level_enum level_for(std::string_view name) const {
        size_t best = 0;
        auto lvl = fallback;
        for (const auto& [prefix, l] : targets) {
            if (name.substr(0, prefix.size()) == prefix && prefix.size() >= best) {
                best = prefix.size();
                lvl = l;
            }
        }
        return lvl;
    }
};

bool parse_level(std::string_view s, spdlog::level::level_enum& out) {
    static const std::map<std::string_view, spdlog::level::level_enum> kLevels = {
        {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
        {"warn", spdlog::level::warn},   {"error", spdlog::level::err},   {"off", spdlog::level::off}};
    auto it = kLevels.find(s);
    if (it == kLevels.end()) return false;
    out = it->second;
    return true;
}

// An unparsable filter as a whole falls back to info, as if it were unset.
Filter parse_filter(const char* env) {
    Filter f;
    if (!env || !*env) return f;
    Filter parsed;
    std::string_view rest(env);
    while (!rest.empty()) {
        auto comma = rest.find(',');
        auto item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (item.empty()) continue;
        auto eq = item.find('=');
        spdlog::level::level_enum lvl;
        if (eq == std::string_view::npos) {
            if (!parse_level(item, lvl)) return f;
            parsed.fallback = lvl;
        } else {
            if (!parse_level(item.substr(eq + 1), lvl) || eq == 0) return f;
            parsed.targets.emplace_back(std::string(item.substr(0, eq)), lvl);
        }
    }
    return parsed;
}

struct Registry {
    std::mutex mu;
    std::shared_ptr<spdlog::sinks::sink> sink;
    Filter filter;
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;

    Registry() {
        // Standard error, so that what `orvane call` prints on standard output stays pure JSON.
        sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        sink->set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %n: %v");
        filter = parse_filter(std::getenv("ORV_LOG"));
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void init() { (void)registry(); }

spdlog::logger& target(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    auto it = r.loggers.find(name);
    if (it != r.loggers.end()) return *it->second;
    auto logger = std::make_shared<spdlog::logger>(std::string(name), r.sink);
    logger->set_level(r.filter.level_for(name));
    logger->flush_on(spdlog::level::warn);
    auto& ref = *logger;
    r.loggers.emplace(std::string(name), std::move(logger));
    return ref;
}

} // namespace orv::log
