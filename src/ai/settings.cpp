#include "ai/settings.hpp"

#include "ai/state_file.hpp"
#include "core/folders.hpp"

namespace orv::ai {
namespace {

struct RoutingFormat {
    Result<RoutingConfig> decode(std::string_view text) const {
        auto r = toml::decode<RoutingConfig>(text);
        if (!r) return fail(AppError::other("routing.toml parse: " + r.error().payload()));
        return std::move(*r);
    }
    Result<std::string> encode(const RoutingConfig& c) const {
        auto r = toml::encode(c);
        if (!r) return fail(AppError::other("routing.toml serialize: " + r.error().payload()));
        return std::move(*r);
    }
};

Store<LatencyFile, LenientTomlFormat<LatencyFile>>& latency_state() {
    static Store<LatencyFile, LenientTomlFormat<LatencyFile>> s(latency_path, state_options<LatencyFile>(true));
    return s;
}

Store<RoutingConfig, RoutingFormat>& routing_state() {
    static Store<RoutingConfig, RoutingFormat> s(routing_path, state_options<RoutingConfig>(false));
    return s;
}

} // namespace

Result<std::filesystem::path> latency_path() {
    auto dir = ORV_TRY(folders::ai_data_dir());
    return dir / "latency.toml";
}

Result<std::filesystem::path> routing_path() {
    auto dir = ORV_TRY(folders::ai_data_dir());
    return dir / "routing.toml";
}

Result<void> ai_latency_load() {
    ORV_TRY(latency_state().reload());
    return {};
}

Result<void> ai_latency_save(const LatencyFile& file) { return latency_state().save_value(file); }

LatencyFile ai_latency_snapshot() { return latency_state().snapshot(); }

Result<RoutingConfig> ai_routing_load() { return routing_state().reload(); }

Result<void> ai_routing_save(const RoutingConfig& config) { return routing_state().replace(config); }

RoutingConfig ai_routing_current() { return routing_state().snapshot(); }

} // namespace orv::ai
