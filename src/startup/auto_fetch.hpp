#pragma once
// Work over every discovered repository that the program does by itself: the auto-fetch loop
// (fetch, status, `auto_fetch::result`, a notification when a repository gains commits) and
// the tray's "Fetch all" and "Status summary...". Fetches of one repository never overlap,
// whoever starts them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/runner.hpp"
#include "mcp/state.hpp"
#include "runtime/runtime.hpp"
#include "shell/app_handle.hpp"

namespace orv::startup {

// Payload of `auto_fetch::result` from the loop.
struct AutoFetchResult {
    std::string path;
    std::string name;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    std::string source = "auto";
};
ORV_RECORD(AutoFetchResult, field("path", &AutoFetchResult::path), field("name", &AutoFetchResult::name),
           field("ahead", &AutoFetchResult::ahead), field("behind", &AutoFetchResult::behind),
           field("source", &AutoFetchResult::source))

// Payload of `auto_fetch::result` from the tray's fetch-all: no counts.
struct TrayFetchResult {
    std::string path;
    std::string name;
    std::string source = "tray";
};
ORV_RECORD(TrayFetchResult, field("path", &TrayFetchResult::path), field("name", &TrayFetchResult::name),
           field("source", &TrayFetchResult::source))

inline constexpr std::chrono::milliseconds kAutoFetchIdleRecheck{10000};
inline constexpr std::chrono::seconds kNotifyQuietPeriod{1800};

using NotifyFn = std::function<void(std::string title, std::string body)>;

// What the loop reaches outside itself; empty members take the program's own.
struct AutoFetchHooks {
    std::function<bool()> main_window_focused; // default: the window "main" has the keyboard focus
    NotifyFn notify;                           // default: a desktop notification
    std::chrono::milliseconds idle_recheck = kAutoFetchIdleRecheck;
};

// `git fetch --all --prune` in the repository, after any fetch of it already running ends.
// Blocking.
Result<git::GitCliOutput> fetch_repository(const std::string& path);
// How many fetches of `path` wait for the one running now.
std::size_t fetches_waiting(std::string_view path);

// Whether the window "main" exists and has the keyboard focus; a failed query is false.
bool main_window_focused(const shell::AppHandle& app);

class AutoFetchLoop : public std::enable_shared_from_this<AutoFetchLoop> {
public:
    // The loop runs on the runtime from now until stop().
    static std::shared_ptr<AutoFetchLoop> start(const shell::AppHandle& app, std::shared_ptr<mcp::McpState> mcp_state,
                                                AutoFetchHooks hooks = {});
    // No pass starts after this returns; a pass under way ends after its current repository.
    void stop();

    AutoFetchLoop(const shell::AppHandle& app, std::shared_ptr<mcp::McpState> mcp_state, AutoFetchHooks hooks);

private:
    void schedule(std::chrono::milliseconds delay, void (AutoFetchLoop::*next)());
    void step(); // reads the interval and waits it
    void pass(); // fetches every repository once
    bool stopping() const;
    bool batch_running_with_focus() const;
    void notify_if_due(const std::string& path, const std::string& name, std::uint32_t ahead, std::uint32_t behind);

    shell::AppHandle app_;
    std::shared_ptr<mcp::McpState> mcp_state_;
    AutoFetchHooks hooks_;
    mutable std::mutex mu_;
    bool stopping_ = false;
    std::unique_ptr<runtime::Timer> timer_;
    // Owned by the pass alone: passes never overlap.
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> last_counts_; // path -> (ahead, behind)
    std::map<std::string, std::chrono::steady_clock::time_point> last_notified_;
};

// The tray's "Fetch all": every repository fetched, `auto_fetch::result` for each, then
// `tray::fetch-all-done`. Blocking; the tray runs it as a task.
void tray_fetch_all(const shell::AppHandle& app);

// The tray's "Status summary...": one notification that counts clean, dirty, ahead and behind
// repositories. Blocking; `notify` defaults to a desktop notification.
void tray_status_summary(const shell::AppHandle& app, const NotifyFn& notify = {});

} // namespace orv::startup
