#pragma once
// What integration providers answer: a deployment of a hosting service, the result of a
// knowledge export and of an observability link. Every key is always written; absent values
// are null.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/json.hpp"

namespace orv::integrations {

// Each provider maps its service's own states onto these.
enum class DeploymentState : std::uint8_t { Queued, Building, Ready, Error, Canceled, Unknown };
ORV_ENUM(DeploymentState, {DeploymentState::Queued, "queued"}, {DeploymentState::Building, "building"},
         {DeploymentState::Ready, "ready"}, {DeploymentState::Error, "error"}, {DeploymentState::Canceled, "canceled"},
         {DeploymentState::Unknown, "unknown"})

struct DeploymentInfo {
    std::string provider;
    std::string project;
    std::optional<std::string> branch;
    std::optional<std::string> commit;
    DeploymentState state = DeploymentState::Unknown;
    std::optional<std::string> url;
    std::optional<std::string> inspector_url;
    std::optional<std::string> created_at; // as the service supplies it
};
ORV_RECORD(DeploymentInfo, field("provider", &DeploymentInfo::provider), field("project", &DeploymentInfo::project),
           field("branch", &DeploymentInfo::branch), field("commit", &DeploymentInfo::commit),
           field("state", &DeploymentInfo::state), field("url", &DeploymentInfo::url),
           field("inspector_url", &DeploymentInfo::inspector_url), field("created_at", &DeploymentInfo::created_at))

// The answer of a deployment listing, in list order.
inline std::string deployments_to_json(const std::vector<DeploymentInfo>& deployments) {
    return json::to_text(codec::encode(deployments));
}

struct KnowledgeExportResult {
    std::string destination;
    std::uint64_t bytes = 0;
    std::string subject;
};
ORV_RECORD(KnowledgeExportResult, field("destination", &KnowledgeExportResult::destination),
           field("bytes", &KnowledgeExportResult::bytes), field("subject", &KnowledgeExportResult::subject))

struct ObservabilityLinkResult {
    std::string provider;
    std::string subject;
    std::string url;
    bool verified = false;
};
ORV_RECORD(ObservabilityLinkResult, field("provider", &ObservabilityLinkResult::provider),
           field("subject", &ObservabilityLinkResult::subject), field("url", &ObservabilityLinkResult::url),
           field("verified", &ObservabilityLinkResult::verified))

} // namespace orv::integrations
