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

namespace {

// A missing file is created with the default state; a damaged one fails every load and change
// and stays as it is.
Store<OnboardingState, store::TomlFormat<OnboardingState>>& onboarding_store() {
    static Store<OnboardingState, store::TomlFormat<OnboardingState>> s(onboarding_state_path, [] {
        store::Options<OnboardingState> o;
        o.log_target = "orvane_lib::onboarding";
        o.write_default = true;
        return o;
    }());
    return s;
}

} // namespace

Result<OnboardingState> onboarding_state_load() { return onboarding_store().load_from_disk(); }

Result<void> onboarding_state_save(const OnboardingState& state) { return onboarding_store().save_value(state); }

namespace {

ModeInfo mode_info(WizardMode mode) { return {mode, mode == WizardMode::Beginner, mode == WizardMode::Pro}; }

std::optional<WizardMode> parse_mode(std::string_view text) {
    if (text == "beginner") return WizardMode::Beginner;
    if (text == "pro") return WizardMode::Pro;
    if (text == "default" || text == "normal") return WizardMode::Default;
    return std::nullopt;
}

} // namespace

// Load, change and save run under the store's locks, one cycle at a time across processes.
Result<OnboardingState> onboarding_state_update(const std::function<Result<bool>(OnboardingState&)>& change) {
    return onboarding_store().update(change);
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
