#include "startup/updater_trace.hpp"

#include <unistd.h>

#include <cstdlib>

#include "core/dates.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/process.hpp"
#include "core/store.hpp"
#include "core/text.hpp"

ORV_LOG_TARGET("orvane_lib::shell::updater")

namespace orv::startup {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> updater_folder() {
    auto local = folders::local_app_data();
    if (!local) return std::nullopt;
    return *local / "wexholt" / "orvane";
}

// The script's functions; errors never stop the script.
constexpr std::string_view kScriptFunctions = R"sh(
running_at_path() {
    [ -n "$appPath" ] || return 1
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/exe" 2>/dev/null)" = "$appPath" ] && return 0
    done
    return 1
}

version_ready() {
    case "$expectedVersion" in
        *[![:space:]]*) ;;
        *) return 0 ;;
    esac
    [ -e "$appPath" ] || return 1
    version=$("$appPath" --version 2>/dev/null) || return 1
    [ -n "$version" ] || return 1
    [ "$version" = "$expectedVersion" ] && return 0
    case "$version" in
        "$expectedVersion".*) return 0 ;;
    esac
    return 1
}

# A zombie has ended as far as the program file is concerned.
old_alive() {
    kill -0 "$oldPid" 2>/dev/null || return 1
    state=$(sed 's/.*) //' "/proc/$oldPid/stat" 2>/dev/null | cut -c1)
    [ "$state" != "Z" ]
}
)sh";

// What the script runs; it always exits with 0.
constexpr std::string_view kScriptMain = R"sh(
if [ "$oldPid" -gt 0 ]; then
    checks=0
    while old_alive && [ "$checks" -lt 360 ]; do
        sleep 0.25
        checks=$((checks + 1))
    done
fi

started=$(date +%s)
while [ $(($(date +%s) - started)) -lt 60 ]; do
    running_at_path && exit 0
    if [ -e "$appPath" ] && version_ready; then
        "$appPath" </dev/null >/dev/null 2>&1 &
        sleep 2
        running_at_path && exit 0
    fi
    sleep 2
done
exit 0
)sh";

} // namespace

bool updater_trace_enabled() {
    const char* v = std::getenv("ORV_UPDATER_TRACE");
    if (!v) return false;
    for (std::string_view on : {"1", "on", "ON", "yes", "YES", "true", "TRUE"})
        if (on == v) return true;
    return false;
}

std::string updater_trace_line(std::int64_t unix_ms, long pid, std::string_view message) {
    return "[" + std::to_string(unix_ms) + "][pid=" + std::to_string(pid) + "] " + std::string(message) + "\n";
}

std::optional<fs::path> updater_log_path() {
    auto folder = updater_folder();
    if (!folder) return std::nullopt;
    return *folder / "updater.log";
}

void updater_trace_log(std::string_view message) {
    if (!updater_trace_enabled()) return;
    auto path = updater_log_path();
    if (!path) return;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    const auto ms = dates::unix_ms_now();
    // One append a line: the old program, its watcher and the new program trace into one file.
    auto r = append_to_file(
        *path, updater_trace_line(std::max<std::int64_t>(ms, 0), static_cast<long>(getpid()), message), 0644);
    if (!r) lg().debug("could not trace into {}: {}", path->string(), r.error().display());
}

std::string relaunch_script_parameters(std::string_view app_path, std::string_view expected_version, long old_pid) {
    return "#!/bin/sh\n"
           "# Starts the updated program once this run of it has ended.\n"
           "appPath=" +
           text::sh_single_quoted(app_path) + "\nexpectedVersion=" + text::sh_single_quoted(expected_version) +
           "\noldPid=" + std::to_string(old_pid) + "\n";
}

std::string_view relaunch_script_functions() { return kScriptFunctions; }

std::string relaunch_script(std::string_view app_path, std::string_view expected_version, long old_pid) {
    return relaunch_script_parameters(app_path, expected_version, old_pid) + std::string(kScriptFunctions) +
           std::string(kScriptMain);
}

fs::path relaunch_script_path() {
    auto folder = updater_folder();
    return (folder ? *folder : fs::temp_directory_path()) / "relaunch-after-update.sh";
}

Result<void> prepare_update_relaunch_for(const fs::path& app_path, long pid, const fs::path& script_path,
                                         const std::optional<std::string>& version) {
    const std::string app = app_path.string();
    if (!text::is_valid_utf8(app)) return fail(AppError::other("current executable path is not valid UTF-8"));
    const std::string script = relaunch_script(app, version.value_or(""), pid);

    std::error_code ec;
    fs::create_directories(script_path.parent_path(), ec);
    if (ec)
        return fail(AppError::other("Windows update relaunch watcher directory could not be created: " +
                                    AppError::io(ec).payload()));
    if (auto written = write_file_atomic(script_path, script); !written)
        return fail(AppError::other("Windows update relaunch watcher script could not be written: " +
                                    written.error().payload()));
    const std::string script_text = script_path.string();
    if (!text::is_valid_utf8(script_text))
        return fail(AppError::other("Windows update relaunch script path is not valid UTF-8"));

    updater_trace_log("relaunch watcher spawning for " + app + " version=" + version.value_or("-"));
    // The watcher leads a session of its own, so the end of this process and its group leaves it running.
    process::Options opts;
    opts.argv = {"/bin/sh", script_text};
    auto started = process::start_detached(opts);
    if (!started) {
        updater_trace_log("relaunch watcher /bin/sh spawn failed: " + started.error().payload() + "; retrying sh");
        opts.argv = {"sh", script_text};
        started = process::start_detached(opts);
    }
    if (!started)
        return fail(AppError::other("Windows update relaunch watcher could not start: " + started.error().payload()));
    return {};
}

Result<void> prepare_update_relaunch(const std::optional<std::string>& version) {
    auto exe = folders::program_path();
    if (!exe) return fail(AppError::other(exe.error().payload()));
    return prepare_update_relaunch_for(*exe, static_cast<long>(getpid()), relaunch_script_path(), version);
}

} // namespace orv::startup
