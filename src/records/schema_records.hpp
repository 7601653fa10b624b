#pragma once
// Small wire records of areas that have no folder of their own yet: one line of a coverage
// report, the direction of a mirror flavour, and one deployment of a static-site hosting
// listing. Only the JSON shapes live here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/json.hpp"

namespace orv::records {

// One element of a coverage file's `line_hits`.
struct CoverageLineHit {
    std::uint32_t line = 0;
    std::uint32_t hits = 0;
};
ORV_RECORD(CoverageLineHit, field("line", &CoverageLineHit::line), field("hits", &CoverageLineHit::hits))

// Accepted as "two_way" or as {"two_way": null}.
enum class W9dMirrorDirection { OneWay, TwoWay };
ORV_ENUM(W9dMirrorDirection, {W9dMirrorDirection::OneWay, "one_way"}, {W9dMirrorDirection::TwoWay, "two_way"})

// One deployment of a listing; every other key of the service's object is ignored, and only
// `id` is required.
struct CfDeploy {
    std::string id;
    std::optional<std::string> url;
    std::optional<std::string> project_name;
    std::optional<Json> deployment_trigger;
    std::optional<Json> latest_stage;
    std::optional<std::string> created_on;
    std::optional<std::vector<std::string>> aliases; // absent and empty differ
};
ORV_RECORD(CfDeploy, field("id", &CfDeploy::id), field("url", &CfDeploy::url),
           field("project_name", &CfDeploy::project_name),
           field("deployment_trigger", &CfDeploy::deployment_trigger),
           field("latest_stage", &CfDeploy::latest_stage), field("created_on", &CfDeploy::created_on),
           field("aliases", &CfDeploy::aliases))

} // namespace orv::records
