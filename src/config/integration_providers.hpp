#pragma once
// The fixed provider lists of the integrations screen (knowledge bases, secret managers,
// observability and deployment services), each entry with the user's settings applied.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/integrations.hpp"
#include "core/codec.hpp"

namespace orv::config {

struct Int2ProviderInfo {
    std::string id;
    std::string display;
    std::string kind;
    bool enabled = false;
    std::optional<bool> installed;
    std::optional<std::string> configured_locator;
};
ORV_RECORD(Int2ProviderInfo, field("id", &Int2ProviderInfo::id), field("display", &Int2ProviderInfo::display),
           field("kind", &Int2ProviderInfo::kind), field("enabled", &Int2ProviderInfo::enabled),
           field("installed", &Int2ProviderInfo::installed),
           field("configured_locator", &Int2ProviderInfo::configured_locator))

struct IntegrationProvider {
    std::string_view id;
    std::string_view display;
};

struct SecretsProvider {
    std::string_view id;
    std::string_view display;
    std::string_view tool; // the command-line tool whose "--version" answers the availability check
};

extern const std::vector<IntegrationProvider> kKnowledgeProviders;
extern const std::vector<SecretsProvider> kSecretsProviders;
extern const std::vector<IntegrationProvider> kObservabilityProviders;
extern const std::vector<IntegrationProvider> kDeployProviders;

// Runs the provider's tool with "--version": true on exit code 0, false on any other exit, an
// error when the tool cannot be started. Blocking.
Result<bool> secrets_provider_available(const SecretsProvider& provider);

// The settings the lists apply: a failed load reads as empty settings, every provider off.
Int2Settings int2_settings_or_empty();

std::vector<Int2ProviderInfo> int2_knowledge_providers(const Int2Settings& s);
std::vector<Int2ProviderInfo> int2_observability_providers(const Int2Settings& s);
std::vector<Int2ProviderInfo> int2_deploy_providers();
// Checks the secret managers one after the other; a failed check reads as not installed.
std::vector<Int2ProviderInfo> int2_secrets_providers(const Int2Settings& s);

} // namespace orv::config
