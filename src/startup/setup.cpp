#include "startup/setup.hpp"

#include <mutex>
#include <optional>
#include <utility>

#include "analytics/sync_task.hpp"
#include "autocommit/app_handle_slot.hpp"
#include "context/app_context.hpp"
#include "core/log.hpp"
#include "mcp/state.hpp"
#include "runtime/runtime.hpp"
#include "shell/plugins.hpp"
#include "startup/auto_fetch.hpp"
#include "startup/deep_link.hpp"
#include "workspace/default_workspace.hpp"

ORV_LOG_TARGET("orvane_lib")

namespace orv::startup {
namespace {

// What the set-up hook started and the end of the run stops.
struct BackgroundTasks {
    std::mutex mu;
    std::shared_ptr<AutoFetchLoop> auto_fetch;
    std::shared_ptr<analytics::BootPass> boot_pass;
    std::optional<std::size_t> deep_link_listener;
};

} // namespace

void show_main_window(const shell::AppHandle& app) {
    auto* host = app.host();
    if (!host || !host->has_window("main")) return;
    host->unminimize("main");
    host->show("main");
    host->focus("main");
}

void on_tray_menu_event(const shell::AppHandle& app, std::string_view item_id) {
    if (item_id == "show") {
        show_main_window(app);
    } else if (item_id == "fetch_all") {
        runtime::spawn([app] { tray_fetch_all(app); });
    } else if (item_id == "status_summary") {
        runtime::spawn([app] { tray_status_summary(app); });
    } else if (item_id == "settings") {
        show_main_window(app);
        app.emit("tray::open-settings", nullptr);
    } else if (item_id == "quit") {
        lg().info("Quit requested from tray");
        if (auto* host = app.host()) host->exit(0);
    }
}

void on_tray_icon_click(const shell::AppHandle& app) { show_main_window(app); }

Result<void> setup_app(const shell::AppHandle& app, const std::shared_ptr<mcp::McpState>& mcp_state,
                       const std::shared_ptr<mcp::McpAccess>& mcp_access) {
    (void)mcp_access; // the bridge server for agents takes it when it starts
    mcp_state->write([&](mcp::McpStateInner& s) { s.app = app; });

    const auto& ctx = context::app_context();
    if (ctx.icon.rgba.empty()) return fail(AppError::other("default window icon"));
    if (auto* host = app.host()) {
        shell::TraySpec tray;
        tray.id = "main";
        tray.tooltip = "Orvane v" + std::string(ctx.config.version);
        tray.items = {
            {"show", "Show window"},  {"fetch_all", "Fetch all"}, {"status_summary", "Status summary..."}, {"", ""},
            {"settings", "Settings"}, {"quit", "Quit Orvane"}};
        tray.on_menu = [app](std::string_view id) { on_tray_menu_event(app, id); };
        tray.on_left_click = [app] { on_tray_icon_click(app); };
        if (auto r = host->create_tray(std::move(tray)); !r) return fail(AppError::other(r.error()));
        if (host->has_window("main")) host->hide_on_close("main");
        for (const auto& a : app.args())
            if (a == "--autostart") host->hide("main");
    }

    auto tasks = std::make_shared<BackgroundTasks>();
    app.manage(tasks);
    {
        std::lock_guard lock(tasks->mu);
        tasks->auto_fetch = AutoFetchLoop::start(app, mcp_state);
        tasks->boot_pass = analytics::analytics_boot_pass(app);
    }

    autocommit::autocommit_app_handle_install(app);
    if (auto r = workspace::ensure_default_workspace(); !r)
        lg().warn("workspace default init failed: {}", r.error().display());

    // The program runs without a (re)registered scheme when this fails; links still arrive.
    if (auto r = register_url_schemes(); !r) lg().info("URL scheme registration failed: {}", r.error().display());
    shell::set_scheme_registrar(app, [](std::string_view scheme) { return register_url_scheme(scheme); });
    std::lock_guard lock(tasks->mu);
    tasks->deep_link_listener = listen_deep_links(app);
    return {};
}

void stop_background_tasks(const shell::AppHandle& app) {
    auto tasks = app.state<BackgroundTasks>();
    if (!tasks) return;
    std::shared_ptr<AutoFetchLoop> auto_fetch;
    std::shared_ptr<analytics::BootPass> boot_pass;
    std::optional<std::size_t> listener;
    {
        std::lock_guard lock(tasks->mu);
        auto_fetch = std::move(tasks->auto_fetch);
        boot_pass = std::move(tasks->boot_pass);
        listener = std::exchange(tasks->deep_link_listener, std::nullopt);
    }
    if (auto_fetch) auto_fetch->stop();
    if (boot_pass) boot_pass->stop();
    if (listener) app.unlisten(*listener);
    // The agents' state holds the application handle it was given at set-up; the run is over.
    if (auto mcp_state = app.state<mcp::McpState>()) mcp_state->write([](mcp::McpStateInner& s) { s.app.reset(); });
}

} // namespace orv::startup
