#pragma once
// Small pieces this area serves to records and helpers of other areas: the preferences store's
// smart-touch list, the AI audit's redaction summary, the package-registry provider table and
// the trim of a remote URL's repository path.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/codec.hpp"

namespace orv::workspace {

// How often one file of a repository was touched, and when last.
struct SmartTouch {
    std::string repo_path;
    std::string rel_path;
    std::int64_t ts = 0;
    std::uint32_t touches = 0;
};
ORV_RECORD(SmartTouch, field("repo_path", &SmartTouch::repo_path), field("rel_path", &SmartTouch::rel_path),
           field("ts", &SmartTouch::ts), field("touches", &SmartTouch::touches));

// The summary of one redaction pass.
struct RedactionStats {
    std::uint32_t total_matches = 0;
    std::map<std::string, std::uint32_t> by_pattern; // a repeated name keeps its later count
};
ORV_RECORD(RedactionStats, field("total_matches", &RedactionStats::total_matches).defaulted(),
           field("by_pattern", &RedactionStats::by_pattern).defaulted());

struct RegistryProviderInfo {
    std::string_view id;
    std::string_view ecosystem;
    std::string_view display_name;
};

// The seven package-registry providers in table order.
std::span<const RegistryProviderInfo> registry_providers();
// The provider whose ecosystem name equals `ecosystem` byte for byte.
std::optional<RegistryProviderInfo> registry_provider_for_ecosystem(std::string_view ecosystem);

// Every trailing ".git", then every leading "/", removed.
std::string remote_path_trim(std::string_view path);

} // namespace orv::workspace
