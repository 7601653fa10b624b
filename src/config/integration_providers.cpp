#include "config/integration_providers.hpp"

#include <chrono>

#include "core/log.hpp"
#include "core/process.hpp"

ORV_LOG_TARGET("orvane_lib::config::integrations")

namespace orv::config {

const std::vector<IntegrationProvider> kKnowledgeProviders = {
    {"obsidian", "Obsidian"},
    {"logseq", "Logseq"},
    {"apple_notes", "Apple Notes"},
    {"standard_notes", "Standard Notes"},
};

const std::vector<SecretsProvider> kSecretsProviders = {
    {"1password", "1Password CLI", "op"},
    {"bitwarden", "Bitwarden CLI", "bw"},
    {"hashicorp_vault", "HashiCorp Vault", "vault"},
    {"aws_secrets", "AWS Secrets Manager", "aws"},
    {"gcp_secrets", "Google Cloud Secret Manager", "gcloud"},
    {"azure_keyvault", "Azure Key Vault", "az"},
};

const std::vector<IntegrationProvider> kObservabilityProviders = {
    {"sentry", "Sentry"},       {"datadog", "Datadog"},   {"newrelic", "New Relic"},
    {"pagerduty", "PagerDuty"}, {"opsgenie", "Opsgenie"}, {"splunk_elastic", "Splunk / Elastic (read-only logs)"},
};

const std::vector<IntegrationProvider> kDeployProviders = {
    {"vercel", "Vercel"},
    {"netlify", "Netlify"},
    {"cloudflare_pages", "Cloudflare Pages"},
    {"fly", "Fly.io"},
    {"render", "Render"},
    {"railway", "Railway"},
    {"cloud_deploy_hooks", "AWS / GCP / Azure deploy hooks (viewer)"},
};

namespace {

std::vector<Int2ProviderInfo> switched(const std::vector<IntegrationProvider>& providers, std::string_view kind,
                                       const std::map<std::string, bool>& enabled) {
    std::vector<Int2ProviderInfo> out;
    for (const auto& p : providers) {
        auto it = enabled.find(std::string(p.id));
        out.push_back({std::string(p.id), std::string(p.display), std::string(kind), it != enabled.end() && it->second,
                       std::nullopt, std::nullopt});
    }
    return out;
}

} // namespace

Result<bool> secrets_provider_available(const SecretsProvider& provider) {
    process::Options o;
    o.argv = {std::string(provider.tool), "--version"};
    // A tool that hangs must not hold the whole list.
    o.timeout = std::chrono::seconds(15);
    auto run = ORV_TRY(process::run(o));
    return run.success();
}

Int2Settings int2_settings_or_empty() {
    auto s = int2_settings_read();
    if (s) return std::move(*s);
    lg().debug("integration settings unreadable, listing providers switched off: {}", s.error().display());
    return {};
}

std::vector<Int2ProviderInfo> int2_knowledge_providers(const Int2Settings& s) {
    return switched(kKnowledgeProviders, "knowledge", s.knowledge_enabled);
}

std::vector<Int2ProviderInfo> int2_observability_providers(const Int2Settings& s) {
    return switched(kObservabilityProviders, "observability", s.observability_enabled);
}

std::vector<Int2ProviderInfo> int2_deploy_providers() {
    std::vector<Int2ProviderInfo> out;
    for (const auto& p : kDeployProviders)
        out.push_back({std::string(p.id), std::string(p.display), "deploy", true, std::nullopt, std::nullopt});
    return out;
}

std::vector<Int2ProviderInfo> int2_secrets_providers(const Int2Settings& s) {
    std::vector<Int2ProviderInfo> out;
    for (const auto& p : kSecretsProviders) {
        auto available = secrets_provider_available(p);
        if (!available) lg().debug("{} availability check failed: {}", p.id, available.error().display());
        auto it = s.secrets_provider_locators.find(std::string(p.id));
        std::optional<std::string> locator;
        if (it != s.secrets_provider_locators.end()) locator = it->second;
        out.push_back({std::string(p.id), std::string(p.display), "secrets", locator.has_value(),
                       available ? *available : false, std::move(locator)});
    }
    return out;
}

} // namespace orv::config
