// Commands of the beginner guidance kept by start-up: the onboarding state (mode, wizard, tips,
// achievements), the practice sandboxes and the layout memory.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <span>

#include "startup/layout.hpp"
#include "startup/onboarding.hpp"
#include "startup/onboarding_progress.hpp"
#include "startup/sandbox.hpp"

namespace orv::dispatch {
namespace {

namespace st = orv::startup;
using std::string;

Result<st::WizardAnswers> wizard_get() { return ORV_TRY(st::onboarding_state_read()).wizard_answers; }

struct TipCatalog {
    std::vector<st::Tip> tips;
};
ORV_RECORD(TipCatalog, field("tips", &TipCatalog::tips))

TipCatalog tips_all() { return {st::tips_list()}; }

struct LessonCatalog {
    std::vector<st::SandboxLesson> topics;
};
ORV_RECORD(LessonCatalog, field("topics", &LessonCatalog::topics))

LessonCatalog sandbox_catalog() { return {st::sandbox_lessons()}; }

Result<st::RepoLayout> layout_set(st::SetRepoLayoutRequest req) {
    std::vector<std::pair<string, std::int32_t>> scroll;
    for (auto& p : req.scroll)
        scroll.emplace_back(std::move(p.view), p.offset);
    return runtime::block_on([&] {
        return st::layout_set(req.repo, req.nav_width_px, req.bottom_height_px, std::move(req.last_tab), scroll);
    });
}

Result<void> layout_global_split_set(const st::SetGlobalSplitRequest& req) {
    return runtime::block_on([&] { return st::layout_global_split_set(req.key, req.px); });
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    command<blocking<st::achievements_award>, "id">("w3h_achievements_award", 51, T, R),
    command<blocking<st::achievements_progress>>("w3h_achievements_progress", 51, T, R),
    command<blocking<st::layout_forget>, "repo">("w3h_layout_forget", 51, T, R),
    command<st::layout_get, "repo">("w3h_layout_get", 51, T, R),
    command<layout_global_split_set, "req">("w3h_layout_global_split_set", 51, T, R),
    command<layout_set, "req">("w3h_layout_set", 51, T, R),
    command<st::layout_snapshot>("w3h_layout_snapshot", 51, T, R),
    command<blocking<st::onboarding_mode_get>>("w3h_mode_get", 51, T, R),
    command<blocking<st::onboarding_mode_set>, "mode">("w3h_mode_set", 51, T, R),
    command<blocking<st::sandbox_build>, "topicId">("w3h_sandbox_build", 51, T, R),
    command<sandbox_catalog>("w3h_sandbox_catalog", 51, T, R),
    command<blocking<st::sandbox_destroy>, "topicId">("w3h_sandbox_destroy", 51, T, R),
    command<tips_all>("w3h_tips_all", 51, T, R),
    command<blocking<st::tips_dismiss>, "id">("w3h_tips_dismiss", 51, T, R),
    command<blocking<st::tips_next>>("w3h_tips_next", 51, T, R),
    command<blocking<wizard_get>>("w3h_wizard_get", 51, T, R),
    command<blocking<st::onboarding_wizard_submit>, "req">("w3h_wizard_submit", 51, T, R),
};

} // namespace

std::span<const CommandEntry> startup_guidance_commands() { return kCommands; }

} // namespace orv::dispatch
