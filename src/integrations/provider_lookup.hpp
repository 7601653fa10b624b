#pragma once
// Finding a deployment or secrets provider by the identifier a request names. The comparison is
// exact (no trimming, no case folding) so that what the settings store is what gets called.

#include <string_view>

#include "config/integration_providers.hpp"

namespace orv::integrations {

// The provider whose identifier equals `id`, or null.
const config::IntegrationProvider* deploy_provider_by_id(std::string_view id);
const config::SecretsProvider* secrets_provider_by_id(std::string_view id);

} // namespace orv::integrations
