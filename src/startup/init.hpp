#pragma once
// The start-up initialisations of other areas, each best effort: start-up logs a failure and
// goes on. Declared here together because start-up is their only caller; each lives in the
// folder of the area that owns the state.

#include <filesystem>
#include <memory>

#include "core/error.hpp"

namespace orv::addons {
class ExtensionHost;
// The add-on host, with its own fallbacks (a recovery registry, then an empty host).
Result<std::shared_ptr<ExtensionHost>> ext_host_init();
} // namespace orv::addons

namespace orv::ai {
// Loads the AI routing and latency settings and prepares the AI folders.
Result<void> ai_foundation_init();
} // namespace orv::ai

namespace orv::startup {
// Loads the onboarding state, writing the default state when its file is missing.
Result<void> onboarding_init();
} // namespace orv::startup

namespace orv::analytics {
// The analytics folder, cache and store exist afterwards.
Result<void> analytics_warm_up();
} // namespace orv::analytics

namespace orv::automation {
// Resolves the automation store file and loads the store into its cache; only a failure to
// resolve the folder is reported.
Result<void> automation_init();
} // namespace orv::automation

namespace orv::security {
// Creates the security audit folder and reads the policy set (falling back to its default).
Result<void> security_init();
} // namespace orv::security

namespace orv::forge {
// Loads the forge account configuration once; start-up discards the outcome.
void multiforge_config_warm();
} // namespace orv::forge
