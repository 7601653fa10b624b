#include "startup/auto_fetch.hpp"

#include <gtk/gtk.h>

#include <condition_variable>
#include <optional>
#include <set>

#include "config/app_config.hpp"
#include "config/discovery.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "core/user_error.hpp"
#include "git/summary.hpp"
#include "platform/notify.hpp"
#include "repo/fetch_pull.hpp"

ORV_LOG_TARGET("orvane_lib")

namespace orv::startup {
namespace {

// The repositories fetching now, and how many more fetches wait for each.
struct FetchGate {
    std::mutex mu;
    std::condition_variable done;
    std::set<std::string, std::less<>> running;
    std::map<std::string, std::size_t, std::less<>> waiting;
};

FetchGate& gate() {
    static FetchGate g;
    return g;
}

NotifyFn desktop_notifier(const shell::AppHandle& app) {
    return [app](std::string title, std::string body) {
        platform::desktop_notify_spawn(app, std::move(title), std::move(body));
    };
}

// A fetch that failed to run or that git ended with a failure, with the repository and git's own
// words, redacted as the window shows errors: the outcome changes nothing else.
void log_fetch_failure(std::string_view who, const std::string& path, const Result<git::GitCliOutput>& out) {
    if (!out) {
        lg().warn("{}: fetch of {} failed: {}", who, path, user_error_string(out.error()));
        return;
    }
    if (out->exit_code == 0) return;
    const auto exit = out->exit_code ? "exit " + std::to_string(*out->exit_code) : std::string("no exit code");
    auto message = text::trim_unicode_ws(out->stderr_text);
    lg().warn("{}: fetch of {} failed ({}): {}", who, path, exit,
              message.empty() ? std::string("no message") : redact_user_error(message));
}

void log_status_failure(std::string_view who, const std::string& path, const AppError& e) {
    lg().warn("{}: status of {} failed: {}", who, path, user_error_string(e));
}

struct Discovered {
    Result<config::AppConfig> config;
    std::vector<config::DiscoveredRepo> repos;
};

// The configuration and its repositories, both read on the blocking pool.
Discovered discover() {
    auto config = runtime::block_on([] { return config::app_config_load(); });
    if (!config) return {std::move(config), {}};
    auto repos = runtime::block_on(
        [&] { return config::repo_discovery(config->roots, config->extra_paths, config->max_depth); });
    return {std::move(config), std::move(repos)};
}

} // namespace

Result<git::GitCliOutput> fetch_repository(const std::string& path) {
    auto& g = gate();
    {
        std::unique_lock lock(g.mu);
        if (g.running.count(path)) {
            ++g.waiting[path];
            g.done.wait(lock, [&] { return !g.running.count(path); });
            if (--g.waiting[path] == 0) g.waiting.erase(path);
        }
        g.running.insert(path);
    }
    auto out = repo::repo_fetch_run(path);
    {
        std::lock_guard lock(g.mu);
        g.running.erase(path);
    }
    g.done.notify_all();
    return out;
}

std::size_t fetches_waiting(std::string_view path) {
    auto& g = gate();
    std::lock_guard lock(g.mu);
    auto it = g.waiting.find(path);
    return it == g.waiting.end() ? 0 : it->second;
}

bool main_window_focused(const shell::AppHandle& app) {
    shell::Host* host = app.host();
    if (!host) return false;
    struct Answer {
        std::mutex mu;
        std::condition_variable ready;
        std::optional<bool> focused;
    };
    auto answer = std::make_shared<Answer>();
    bool queued = host->with_native_window("main", [answer](void* native) {
        bool focused = gtk_window_has_toplevel_focus(GTK_WINDOW(native)) != FALSE;
        {
            std::lock_guard lock(answer->mu);
            answer->focused = focused;
        }
        answer->ready.notify_all();
    });
    if (!queued) return false;
    // A loop too busy to answer counts as a failed query.
    std::unique_lock lock(answer->mu);
    answer->ready.wait_for(lock, std::chrono::seconds(2), [&] { return answer->focused.has_value(); });
    return answer->focused.value_or(false);
}

AutoFetchLoop::AutoFetchLoop(const shell::AppHandle& app, std::shared_ptr<mcp::McpState> mcp_state,
                             AutoFetchHooks hooks)
    : app_(app), mcp_state_(std::move(mcp_state)), hooks_(std::move(hooks)) {
    if (!hooks_.main_window_focused) hooks_.main_window_focused = [app] { return main_window_focused(app); };
    if (!hooks_.notify) hooks_.notify = desktop_notifier(app);
}

std::shared_ptr<AutoFetchLoop> AutoFetchLoop::start(const shell::AppHandle& app,
                                                    std::shared_ptr<mcp::McpState> mcp_state, AutoFetchHooks hooks) {
    auto loop = std::make_shared<AutoFetchLoop>(app, std::move(mcp_state), std::move(hooks));
    loop->schedule(std::chrono::milliseconds(0), &AutoFetchLoop::step);
    return loop;
}

void AutoFetchLoop::stop() {
    std::unique_ptr<runtime::Timer> timer;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        timer = std::move(timer_);
    }
    // Waits for a step or pass that runs now; it schedules nothing more.
    if (timer) timer->cancel();
}

bool AutoFetchLoop::stopping() const {
    std::lock_guard lock(mu_);
    return stopping_;
}

void AutoFetchLoop::schedule(std::chrono::milliseconds delay, void (AutoFetchLoop::*next)()) {
    std::weak_ptr<AutoFetchLoop> weak = weak_from_this();
    std::lock_guard lock(mu_);
    if (stopping_) return;
    // Replacing the handle of the timer that runs this very callback is fine: cancelling from
    // inside its own callback does not wait.
    timer_ = runtime::after(delay, [weak, next] {
        if (auto self = weak.lock()) ((*self).*next)();
    });
}

void AutoFetchLoop::step() {
    // Only the interval decides: 0 (or no readable configuration) switches fetching off.
    auto config = runtime::block_on([] { return config::app_config_load(); });
    const std::uint32_t interval = config ? config->auto_fetch_interval_secs : 0;
    if (interval == 0)
        schedule(hooks_.idle_recheck, &AutoFetchLoop::step);
    else
        schedule(std::chrono::seconds(interval), &AutoFetchLoop::pass);
}

bool AutoFetchLoop::batch_running_with_focus() const {
    if (!hooks_.main_window_focused()) return false;
    return mcp_state_ && mcp_state_->read([](const mcp::McpStateInner& s) { return s.ui.batch_running.has_value(); });
}

void AutoFetchLoop::pass() {
    // The user is watching a batch operation of their own: fetching now would compete with it.
    if (stopping() || batch_running_with_focus()) return step();
    auto found = discover();
    if (!found.config) return step();
    for (const auto& repo : found.repos) {
        if (stopping()) return;
        // A failed fetch still leaves a status worth reporting.
        log_fetch_failure("auto-fetch", repo.path, runtime::block_on([&] { return fetch_repository(repo.path); }));
        auto status = runtime::block_on([&] { return git::git_head_branch_and_remote(repo.path); });
        if (!status) {
            log_status_failure("auto-fetch", repo.path, status.error());
            continue;
        }
        app_.emit("auto_fetch::result",
                  codec::encode(AutoFetchResult{repo.path, repo.name, status->ahead, status->behind, "auto"}));
        notify_if_due(repo.path, repo.name, status->ahead, status->behind);
        last_counts_[repo.path] = {status->ahead, status->behind};
    }
    step();
}

void AutoFetchLoop::notify_if_due(const std::string& path, const std::string& name, std::uint32_t ahead,
                                  std::uint32_t behind) {
    auto last = last_counts_.find(path);
    // The first pass only learns the counts; falling or equal counts are no news.
    if (last == last_counts_.end() || !(behind > last->second.second || ahead > last->second.first)) return;
    const auto now = std::chrono::steady_clock::now();
    auto notified = last_notified_.find(path);
    if (notified != last_notified_.end() && now - notified->second < kNotifyQuietPeriod) return;
    std::string body = behind != 0 ? std::to_string(behind) + " new commits on upstream"
                                   : std::to_string(ahead) + " commits ahead of upstream";
    hooks_.notify(name + ": new activity", std::move(body));
    last_notified_[path] = now;
}

void tray_fetch_all(const shell::AppHandle& app) {
    auto found = discover();
    if (!found.config) {
        lg().warn("tray fetch_all failed: {}", found.config.error().display());
        return;
    }
    for (const auto& repo : found.repos) {
        log_fetch_failure("tray fetch_all", repo.path, runtime::block_on([&] { return fetch_repository(repo.path); }));
        app.emit("auto_fetch::result", codec::encode(TrayFetchResult{repo.path, repo.name, "tray"}));
    }
    app.emit("tray::fetch-all-done", nullptr);
}

void tray_status_summary(const shell::AppHandle& app, const NotifyFn& notify) {
    auto found = discover();
    if (!found.config) {
        lg().warn("tray status_summary failed: {}", found.config.error().display());
        return;
    }
    std::uint32_t total = 0, clean = 0, dirty = 0, ahead = 0, behind = 0;
    for (const auto& repo : found.repos) {
        ++total;
        auto s = runtime::block_on([&] { return git::git_head_branch_and_remote(repo.path); });
        if (!s) { // counted in the total only
            log_status_failure("tray status_summary", repo.path, s.error());
            continue;
        }
        const auto& d = s->dirty;
        (d.staged + d.unstaged + d.untracked + d.conflicted != 0 ? dirty : clean) += 1;
        if (s->ahead != 0) ++ahead;
        if (s->behind != 0) ++behind;
    }
    auto title = "Orvane status (" + std::to_string(total) + " repos)";
    auto body = std::to_string(clean) + " repos clean, " + std::to_string(dirty) + " dirty, " + std::to_string(ahead) +
                " ahead, " + std::to_string(behind) + " behind";
    (notify ? notify : desktop_notifier(app))(std::move(title), std::move(body));
}

} // namespace orv::startup
