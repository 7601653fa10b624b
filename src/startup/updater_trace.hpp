#pragma once
// Around the self-update: the trace log (updater.log, written only while ORV_UPDATER_TRACE
// switches it on) and the relaunch watcher, a detached shell script that waits for this
// process to end and then starts the updated program file once it reports the expected version,
// unless the program already runs from that file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv::startup {

// Whether ORV_UPDATER_TRACE is exactly one of 1, on, ON, yes, YES, true, TRUE.
bool updater_trace_enabled();

// "[<ms since the epoch>][pid=<pid>] <message>\n"
std::string updater_trace_line(std::int64_t unix_ms, long pid, std::string_view message);

// <local data>/wexholt/orvane/updater.log; none when the local data folder does not resolve.
std::optional<std::filesystem::path> updater_log_path();

// Appends one trace line when the trace is on; every failure ends it silently.
void updater_trace_log(std::string_view message);

// The script's head: the three parameters as shell assignments.
std::string relaunch_script_parameters(std::string_view app_path, std::string_view expected_version, long old_pid);
// Its functions: running_at_path (a process runs from $appPath) and version_ready ($appPath
// --version is $expectedVersion or starts with it and a dot; any version when none is expected).
std::string_view relaunch_script_functions();

// The watcher script for a program file, an expected version (empty: any) and the process to
// wait for (0: none).
std::string relaunch_script(std::string_view app_path, std::string_view expected_version, long old_pid);

// <local data>/wexholt/orvane/relaunch-after-update.sh, else the same name in the temporary folder.
std::filesystem::path relaunch_script_path();

// Writes the script for the running program and starts it detached. Failures are plain texts.
Result<void> prepare_update_relaunch(const std::optional<std::string>& version);
// The same for a given program file, process and script location.
Result<void> prepare_update_relaunch_for(const std::filesystem::path& app_path, long pid,
                                         const std::filesystem::path& script_path,
                                         const std::optional<std::string>& version);

} // namespace orv::startup
