#include "integrations/provider_lookup.hpp"

namespace orv::integrations {

namespace {
template <class P> const P* by_id(const std::vector<P>& table, std::string_view id) {
    for (const auto& p : table)
        if (p.id == id) return &p;
    return nullptr;
}
} // namespace

const config::IntegrationProvider* deploy_provider_by_id(std::string_view id) {
    return by_id(config::kDeployProviders, id);
}

const config::SecretsProvider* secrets_provider_by_id(std::string_view id) {
    return by_id(config::kSecretsProviders, id);
}

} // namespace orv::integrations
