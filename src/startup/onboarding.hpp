#pragma once
// The onboarding state: onboarding.toml in the configuration folder. There is no in-memory
// copy: every user loads it, changes it and saves it back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::startup {

enum class WizardMode : std::uint8_t { Beginner, Pro, Default };
ORV_ENUM(WizardMode, {WizardMode::Beginner, "beginner"}, {WizardMode::Pro, "pro"}, {WizardMode::Default, "default"});

struct WizardAnswers {
    std::vector<std::string> roots;
    std::optional<std::string> identity_name;
    std::optional<std::string> identity_email;
    std::vector<std::string> providers;
    bool enable_ai = false;
    WizardMode mode = WizardMode::Default;
};
ORV_RECORD(WizardAnswers, field("roots", &WizardAnswers::roots).defaulted(),
           field("identity_name", &WizardAnswers::identity_name).defaulted(),
           field("identity_email", &WizardAnswers::identity_email).defaulted(),
           field("providers", &WizardAnswers::providers).defaulted(),
           field("enable_ai", &WizardAnswers::enable_ai).defaulted(), field("mode", &WizardAnswers::mode).defaulted());

struct OnboardingState {
    bool wizard_complete = false;
    bool beginner_mode = false;
    bool pro_mode = false;
    std::vector<std::string> tips_seen;
    std::vector<std::string> explainer_seen;
    std::uint64_t tip_cursor = 0;
    std::vector<std::string> achievements_unlocked;
    std::uint32_t xp = 0;
    std::vector<std::string> tutorial_steps_done;
    std::vector<std::string> sandbox_topics_built;
    std::vector<std::string> guides_read;
    std::int64_t last_tip_ts = 0;
    WizardAnswers wizard_answers;
};
ORV_RECORD(OnboardingState, field("wizard_complete", &OnboardingState::wizard_complete).defaulted(),
           field("beginner_mode", &OnboardingState::beginner_mode).defaulted(),
           field("pro_mode", &OnboardingState::pro_mode).defaulted(),
           field("tips_seen", &OnboardingState::tips_seen).defaulted(),
           field("explainer_seen", &OnboardingState::explainer_seen).defaulted(),
           field("tip_cursor", &OnboardingState::tip_cursor).defaulted(),
           field("achievements_unlocked", &OnboardingState::achievements_unlocked).defaulted(),
           field("xp", &OnboardingState::xp).defaulted(),
           field("tutorial_steps_done", &OnboardingState::tutorial_steps_done).defaulted(),
           field("sandbox_topics_built", &OnboardingState::sandbox_topics_built).defaulted(),
           field("guides_read", &OnboardingState::guides_read).defaulted(),
           field("last_tip_ts", &OnboardingState::last_tip_ts).defaulted(),
           field("wizard_answers", &OnboardingState::wizard_answers).defaulted());

// onboarding.toml; the configuration folder is created on every call.
Result<std::filesystem::path> onboarding_state_path();
// Reads the state; a missing file is replaced by the default state, written at once.
Result<OnboardingState> onboarding_state_load();
// Writes the state; a state TOML cannot hold (tip_cursor above the signed 64-bit range)
// fails before the file is touched.
Result<void> onboarding_state_save(const OnboardingState& state);

// One load-change-save cycle under the process-wide onboarding lock, so that two commands
// changing the state at once never lose either change. `change` answers whether anything
// changed (false: nothing is written); its error ends the cycle unsaved. The state afterwards.
Result<OnboardingState> onboarding_state_update(const std::function<Result<bool>(OnboardingState&)>& change);
// The state, loaded under that lock (a default written for a missing file cannot overwrite a
// concurrent command's save).
Result<OnboardingState> onboarding_state_read();

// The interface mode and its two flags, as the mode commands answer it.
struct ModeInfo {
    WizardMode mode = WizardMode::Default;
    bool beginner = false;
    bool pro = false;
};
ORV_RECORD(ModeInfo, field("mode", &ModeInfo::mode), field("beginner", &ModeInfo::beginner),
           field("pro", &ModeInfo::pro))

// The argument of a wizard submission; `mode` is free text, checked on submission.
struct WizardSubmitRequest {
    std::vector<std::string> roots;
    std::optional<std::string> identity_name;
    std::optional<std::string> identity_email;
    std::vector<std::string> providers;
    bool enable_ai = false;
    std::optional<std::string> mode;
};
ORV_RECORD(WizardSubmitRequest, field("roots", &WizardSubmitRequest::roots).defaulted(),
           field("identity_name", &WizardSubmitRequest::identity_name).defaulted(),
           field("identity_email", &WizardSubmitRequest::identity_email).defaulted(),
           field("providers", &WizardSubmitRequest::providers).defaulted(),
           field("enable_ai", &WizardSubmitRequest::enable_ai).defaulted(),
           field("mode", &WizardSubmitRequest::mode).defaulted())

// The mode of the two flags; beginner wins when a hand-edited file sets both.
Result<ModeInfo> onboarding_mode_get();
// "beginner", "pro", "default" or "normal", matched exactly; checked before the state is read.
Result<ModeInfo> onboarding_mode_set(std::string_view mode);
// Records the wizard's answers, derives both mode flags from its mode and marks it complete.
Result<OnboardingState> onboarding_wizard_submit(WizardSubmitRequest req);

} // namespace orv::startup
