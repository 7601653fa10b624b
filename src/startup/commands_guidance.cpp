// Commands of the beginner guidance kept by start-up: the onboarding state (mode, wizard, tips,
// achievements), the practice sandboxes and the layout memory.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

#include <span>

#include "repo/helpers.hpp"
#include "startup/layout.hpp"
#include "startup/onboarding.hpp"
#include "startup/onboarding_progress.hpp"
#include "startup/sandbox.hpp"

namespace orv::dispatch {
namespace {

namespace st = orv::startup;
using std::string;

Json single(const char* key, Json value) {
    Json out = Json::object();
    out[key] = std::move(value);
    return out;
}

Result<Json> w3h_mode_get(Ctx&, const Args&) { return encode_blocking(st::onboarding_mode_get); }

Result<Json> w3h_mode_set(Ctx&, const Args& a) {
    auto mode = ORV_TRY(a.get<string>("mode"));
    return encode_blocking([&] { return st::onboarding_mode_set(mode); });
}

Result<Json> w3h_wizard_get(Ctx&, const Args&) {
    return encode_blocking(
        []() -> Result<st::WizardAnswers> { return ORV_TRY(st::onboarding_state_read()).wizard_answers; });
}

Result<Json> w3h_wizard_submit(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<st::WizardSubmitRequest>("req"));
    return encode_blocking([&] { return st::onboarding_wizard_submit(std::move(req)); });
}

Result<Json> w3h_tips_all(Ctx&, const Args&) { return single("tips", codec::encode(st::tips_list())); }

Result<Json> w3h_tips_next(Ctx&, const Args&) { return encode_blocking(st::tips_next); }

Result<Json> w3h_tips_dismiss(Ctx&, const Args& a) {
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return st::tips_dismiss(id); });
}

Result<Json> w3h_achievements_progress(Ctx&, const Args&) { return encode_blocking(st::achievements_progress); }

Result<Json> w3h_achievements_award(Ctx&, const Args& a) {
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return st::achievements_award(id); });
}

Result<Json> w3h_sandbox_catalog(Ctx&, const Args&) { return single("topics", codec::encode(st::sandbox_lessons())); }

Result<Json> w3h_sandbox_build(Ctx&, const Args& a) {
    auto topic = ORV_TRY(a.get<string>("topicId"));
    return encode_blocking([&] { return st::sandbox_build(topic); });
}

Result<Json> w3h_sandbox_destroy(Ctx&, const Args& a) {
    auto topic = ORV_TRY(a.get<string>("topicId"));
    return encode_blocking([&] { return st::sandbox_destroy(topic); });
}

Result<Json> w3h_layout_get(Ctx&, const Args& a) {
    auto repo = ORV_TRY(a.get<string>("repo"));
    return codec::encode(st::layout_get(repo));
}

Result<Json> w3h_layout_set(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<st::SetRepoLayoutRequest>("req"));
    std::vector<std::pair<string, std::int32_t>> scroll;
    for (auto& p : req.scroll)
        scroll.emplace_back(std::move(p.view), p.offset);
    return encode_blocking([&] {
        return st::layout_set(req.repo, req.nav_width_px, req.bottom_height_px, std::move(req.last_tab), scroll);
    });
}

Result<Json> w3h_layout_forget(Ctx&, const Args& a) {
    auto repo = ORV_TRY(a.get<string>("repo"));
    return encode_blocking([&] { return st::layout_forget(repo); });
}

Result<Json> w3h_layout_global_split_set(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<st::SetGlobalSplitRequest>("req"));
    return encode_blocking([&] { return st::layout_global_split_set(req.key, req.px); });
}

Result<Json> w3h_layout_snapshot(Ctx&, const Args&) { return codec::encode(st::layout_snapshot()); }

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    {"w3h_achievements_award", 51, T, R, w3h_achievements_award},
    {"w3h_achievements_progress", 51, T, R, w3h_achievements_progress},
    {"w3h_layout_forget", 51, T, R, w3h_layout_forget},
    {"w3h_layout_get", 51, T, R, w3h_layout_get},
    {"w3h_layout_global_split_set", 51, T, R, w3h_layout_global_split_set},
    {"w3h_layout_set", 51, T, R, w3h_layout_set},
    {"w3h_layout_snapshot", 51, T, R, w3h_layout_snapshot},
    {"w3h_mode_get", 51, T, R, w3h_mode_get},
    {"w3h_mode_set", 51, T, R, w3h_mode_set},
    {"w3h_sandbox_build", 51, T, R, w3h_sandbox_build},
    {"w3h_sandbox_catalog", 51, T, R, w3h_sandbox_catalog},
    {"w3h_sandbox_destroy", 51, T, R, w3h_sandbox_destroy},
    {"w3h_tips_all", 51, T, R, w3h_tips_all},
    {"w3h_tips_dismiss", 51, T, R, w3h_tips_dismiss},
    {"w3h_tips_next", 51, T, R, w3h_tips_next},
    {"w3h_wizard_get", 51, T, R, w3h_wizard_get},
    {"w3h_wizard_submit", 51, T, R, w3h_wizard_submit},
};

} // namespace

std::span<const CommandEntry> startup_guidance_commands() { return kCommands; }

} // namespace orv::dispatch
