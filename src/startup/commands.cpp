// Commands owned by start-up.
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <optional>
#include <span>
#include <string>

#include "config/autostart.hpp"
#include "startup/updater_trace.hpp"

namespace orv::dispatch {
namespace {

std::string distribution_channel() { return "direct"; }

Result<bool> autostart_status() {
    auto enabled = config::autostart_is_enabled();
    if (!enabled) return fail(AppError::other(enabled.error().display()));
    return *enabled;
}

Result<void> updater_trace(const std::string& message) {
    startup::updater_trace_log(message);
    return {};
}

Result<void> prepare_windows_update_relaunch(const std::optional<std::string>& version) {
    return startup::prepare_update_relaunch(version);
}

constexpr auto T = RunMode::Task;
constexpr auto I = RunMode::Inline;
constexpr auto P = ErrorText::Plain;

const CommandEntry kCommands[] = {
    command<autostart_status>("autostart_status", 1, T, P),
    command<distribution_channel>("distribution_channel", 1, I, P),
    command<prepare_windows_update_relaunch, "version">("prepare_windows_update_relaunch", 1, I, P),
    command<updater_trace, "message">("updater_trace", 1, I, P),
};

} // namespace

std::span<const CommandEntry> startup_commands() { return kCommands; }

} // namespace orv::dispatch
