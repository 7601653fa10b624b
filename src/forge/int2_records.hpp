#pragma once
// Requests of the integration commands (the `req` argument of int2_*), which the bridge's
// integration tools also read from their bodies, and the small bridge bodies of the same
// family. Keys are snake_case and exact; unknown keys are skipped. Each record also decodes
// from an array of its values in declaration order, so the order must not change.

#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"

namespace orv::forge {

struct Int2DeployListReq {
    std::string provider_id;
    std::string project_locator;
    std::optional<std::string> branch; // restricts the listing to one branch
    std::string token;                 // handed to the provider, never stored or logged
};
ORV_RECORD(Int2DeployListReq, field("provider_id", &Int2DeployListReq::provider_id),
           field("project_locator", &Int2DeployListReq::project_locator), field("branch", &Int2DeployListReq::branch),
           field("token", &Int2DeployListReq::token))

struct Int2DeployBindReq {
    std::string repo_path;
    std::string provider_id;
    std::string project_locator; // blank removes the binding
};
ORV_RECORD(Int2DeployBindReq, field("repo_path", &Int2DeployBindReq::repo_path),
           field("provider_id", &Int2DeployBindReq::provider_id),
           field("project_locator", &Int2DeployBindReq::project_locator))

struct Int2KnowledgeExportReq {
    std::string provider_id;
    std::string repo_path;
    std::string title;
    std::string body_md;
};
ORV_RECORD(Int2KnowledgeExportReq, field("provider_id", &Int2KnowledgeExportReq::provider_id),
           field("repo_path", &Int2KnowledgeExportReq::repo_path), field("title", &Int2KnowledgeExportReq::title),
           field("body_md", &Int2KnowledgeExportReq::body_md))

struct Int2ObservabilityLinkReq {
    std::string provider_id;
    std::string repo_remote;
    std::string subject;
};
ORV_RECORD(Int2ObservabilityLinkReq, field("provider_id", &Int2ObservabilityLinkReq::provider_id),
           field("repo_remote", &Int2ObservabilityLinkReq::repo_remote),
           field("subject", &Int2ObservabilityLinkReq::subject))

struct Int2RegistryLatestReq {
    std::string ecosystem;
    std::string name;
    std::optional<std::string> local_version;
    std::optional<std::string> repo_path; // the repository whose registry cache is updated
};
ORV_RECORD(Int2RegistryLatestReq, field("ecosystem", &Int2RegistryLatestReq::ecosystem),
           field("name", &Int2RegistryLatestReq::name), field("local_version", &Int2RegistryLatestReq::local_version),
           field("repo_path", &Int2RegistryLatestReq::repo_path))

struct Int2RegistryDetectBody {
    std::string repo_path;
};
ORV_RECORD(Int2RegistryDetectBody, field("repo_path", &Int2RegistryDetectBody::repo_path))

// Switches a knowledge or observability provider; the commands of the same names take the two
// values as separate arguments instead.
struct Int2SetEnabledBody {
    std::string provider_id;
    bool enabled = false;
};
ORV_RECORD(Int2SetEnabledBody, field("provider_id", &Int2SetEnabledBody::provider_id),
           field("enabled", &Int2SetEnabledBody::enabled))

struct Int2SecretsPullBody {
    std::string provider_id;
    std::string locator;
};
ORV_RECORD(Int2SecretsPullBody, field("provider_id", &Int2SecretsPullBody::provider_id),
           field("locator", &Int2SecretsPullBody::locator))

struct Int2SetLocatorBody {
    std::string provider_id;
    std::string locator; // blank removes the locator
};
ORV_RECORD(Int2SetLocatorBody, field("provider_id", &Int2SetLocatorBody::provider_id),
           field("locator", &Int2SetLocatorBody::locator))

// Request-body text to a deployment listing request, the bridge's form of int2_deploy_list.
inline constexpr auto int2_deploy_list_req_from_json = &codec::decode_text<Int2DeployListReq>;

} // namespace orv::forge
