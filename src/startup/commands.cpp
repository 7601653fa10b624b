// Commands owned by start-up.
#include "dispatch/command.hpp"

#include <span>

#include "config/autostart.hpp"
#include "startup/updater_trace.hpp"

namespace orv::dispatch {
namespace {

Result<Json> distribution_channel(Ctx&, const Args&) { return Json("direct"); }

Result<Json> autostart_status(Ctx&, const Args&) {
    auto enabled = config::autostart_is_enabled();
    if (!enabled) return fail(AppError::other(enabled.error().display()));
    return Json(*enabled);
}

Result<Json> updater_trace(Ctx&, const Args& args) {
    auto message = ORV_TRY(args.get<std::string>("message"));
    startup::updater_trace_log(message);
    return Json(nullptr);
}

Result<Json> prepare_windows_update_relaunch(Ctx&, const Args& args) {
    auto version = ORV_TRY(args.get<std::optional<std::string>>("version"));
    ORV_TRY(startup::prepare_update_relaunch(version));
    return Json(nullptr);
}

constexpr auto T = RunMode::Task;
constexpr auto I = RunMode::Inline;
constexpr auto P = ErrorText::Plain;

const CommandEntry kCommands[] = {
    {"autostart_status", 1, T, P, autostart_status},
    {"distribution_channel", 1, I, P, distribution_channel},
    {"prepare_windows_update_relaunch", 1, I, P, prepare_windows_update_relaunch},
    {"updater_trace", 1, I, P, updater_trace},
};

} // namespace

std::span<const CommandEntry> startup_commands() { return kCommands; }

} // namespace orv::dispatch
