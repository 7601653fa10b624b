#pragma once
// The AI latency and routing settings: latency.toml and routing.toml in the AI data folder,
// each mirrored by one process-wide copy.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ai/provider_kind.hpp"
#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::ai {

struct LatencyRow {
    std::uint64_t p50_ms = 0;
    std::uint64_t p95_ms = 0;
    std::uint64_t p99_ms = 0;
    std::uint64_t samples = 0;
    std::uint64_t mean_ms = 0;
};
ORV_RECORD(LatencyRow, field("p50_ms", &LatencyRow::p50_ms).defaulted(),
           field("p95_ms", &LatencyRow::p95_ms).defaulted(), field("p99_ms", &LatencyRow::p99_ms).defaulted(),
           field("samples", &LatencyRow::samples).defaulted(), field("mean_ms", &LatencyRow::mean_ms).defaulted());

struct LatencyFile {
    std::map<std::string, LatencyRow> by_provider;
    std::map<std::string, LatencyRow> by_model;
};
ORV_RECORD(LatencyFile, field("by_provider", &LatencyFile::by_provider).defaulted(),
           field("by_model", &LatencyFile::by_model).defaulted());

struct RoutingRule {
    std::string feature;
    ProviderKind provider = ProviderKind::OpenAi;
    std::string model;
    std::optional<std::string> note;
};
ORV_RECORD(RoutingRule, field("feature", &RoutingRule::feature), field("provider", &RoutingRule::provider),
           field("model", &RoutingRule::model), field("note", &RoutingRule::note));

struct FallbackLink {
    ProviderKind provider = ProviderKind::OpenAi;
    std::string model;
    std::optional<std::string> base_url;
};
ORV_RECORD(FallbackLink, field("provider", &FallbackLink::provider), field("model", &FallbackLink::model),
           field("base_url", &FallbackLink::base_url));

struct RoutingConfig {
    std::vector<RoutingRule> rules;
    std::vector<FallbackLink> fallback_chain;
};
ORV_RECORD(RoutingConfig, field("rules", &RoutingConfig::rules).defaulted(),
           field("fallback_chain", &RoutingConfig::fallback_chain).defaulted());

Result<std::filesystem::path> latency_path();
Result<std::filesystem::path> routing_path();

// Reads latency.toml into the latency state; a missing file is written from the state, a
// damaged one reads as no rows. Only folder and read failures are errors.
Result<void> ai_latency_load();
Result<void> ai_latency_save(const LatencyFile& file);
LatencyFile ai_latency_snapshot();

// Reads routing.toml and makes it the routing state; a missing file is the empty
// configuration (nothing written); a damaged one fails with "routing.toml parse: ".
Result<RoutingConfig> ai_routing_load();
// Writes routing.toml, then makes the configuration the routing state.
Result<void> ai_routing_save(const RoutingConfig& config);
RoutingConfig ai_routing_current();

} // namespace orv::ai
