#include "startup/onboarding.hpp"

#include <mutex>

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

namespace {

// Load-change-save cycles of the onboarding state run one at a time.
std::mutex& onboarding_lock() {
    static std::mutex mu;
    return mu;
}

ModeInfo mode_info(WizardMode mode) { return {mode, mode == WizardMode::Beginner, mode == WizardMode::Pro}; }

std::optional<WizardMode> parse_mode(std::string_view text) {
    if (text == "beginner") return WizardMode::Beginner;
    if (text == "pro") return WizardMode::Pro;
    if (text == "default" || text == "normal") return WizardMode::Default;
    return std::nullopt;
}

} // namespace

Result<OnboardingState> onboarding_state_update(const std::function<Result<bool>(OnboardingState&)>& change) {
    std::lock_guard lock(onboarding_lock());
    auto state = ORV_TRY(onboarding_state_load());
    if (ORV_TRY(change(state))) ORV_TRY(onboarding_state_save(state));
    return state;
}

Result<OnboardingState> onboarding_state_read() {
    return onboarding_state_update([](OnboardingState&) -> Result<bool> { return false; });
}

Result<ModeInfo> onboarding_mode_get() {
    auto s = ORV_TRY(onboarding_state_read());
    return mode_info(s.beginner_mode ? WizardMode::Beginner : s.pro_mode ? WizardMode::Pro : WizardMode::Default);
}

Result<ModeInfo> onboarding_mode_set(std::string_view text) {
    auto mode = parse_mode(text);
    if (!mode)
        return fail(AppError::invalid("unknown mode `" + std::string(text) + "` (expected beginner|pro|default)"));
    ORV_TRY(onboarding_state_update([&](OnboardingState& s) -> Result<bool> {
        s.beginner_mode = *mode == WizardMode::Beginner;
        s.pro_mode = *mode == WizardMode::Pro;
        return true;
    }));
    return mode_info(*mode);
}

Result<OnboardingState> onboarding_wizard_submit(WizardSubmitRequest req) {
    return onboarding_state_update([&](OnboardingState& s) -> Result<bool> {
        auto mode = req.mode ? parse_mode(*req.mode) : WizardMode::Default;
        if (!mode) return fail(AppError::invalid("unknown wizard mode `" + *req.mode + "`"));
        s.wizard_answers = WizardAnswers{std::move(req.roots),
                                         std::move(req.identity_name),
                                         std::move(req.identity_email),
                                         std::move(req.providers),
                                         req.enable_ai,
                                         *mode};
        s.wizard_complete = true;
        s.beginner_mode = *mode == WizardMode::Beginner;
        s.pro_mode = *mode == WizardMode::Pro;
        return true;
    });
}

Result<void> onboarding_init() {
    ORV_TRY(onboarding_state_read());
    return {};
}

} // namespace orv::startup
