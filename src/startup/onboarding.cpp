#include "startup/onboarding.hpp"

#include "core/folders.hpp"
#include "core/store.hpp"
#include "core/toml.hpp"
#include "startup/init.hpp"

namespace orv::startup {

Result<std::filesystem::path> onboarding_state_path() {
    auto dir = ORV_TRY(folders::config_dir());
    return dir / "onboarding.toml";
}

Result<OnboardingState> onboarding_state_load() {
    auto p = ORV_TRY(onboarding_state_path());
    if (!path_exists(p)) {
        OnboardingState s;
        ORV_TRY(onboarding_state_save(s));
        return s;
    }
    auto text = ORV_TRY(read_text_file(p));
    return toml::decode<OnboardingState>(text);
}

Result<void> onboarding_state_save(const OnboardingState& state) {
    auto p = ORV_TRY(onboarding_state_path());
    auto text = ORV_TRY(toml::encode(state));
    // Through a temporary file: an interrupted save must not leave a state that no longer loads.
    return write_file_atomic(p, text);
}

Result<void> onboarding_init() {
    ORV_TRY(onboarding_state_load());
    return {};
}

} // namespace orv::startup
