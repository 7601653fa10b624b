#include "startup/setup.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "autocommit/app_handle_slot.hpp"
#include "context/app_context.hpp"
#include "core/url.hpp"
#include "workspace/default_workspace.hpp"

ORV_LOG_TARGET("orvane_lib")

namespace orv::startup {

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
    } else if (item_id == "settings") {
        show_main_window(app);
        app.emit("tray::open-settings", nullptr);
    } else if (item_id == "quit") {
        lg().info("Quit requested from tray");
        if (auto* host = app.host()) host->exit(0);
    }
}

void on_tray_icon_click(const shell::AppHandle& app) { show_main_window(app); }

void on_second_instance(const shell::AppHandle& app, const std::vector<std::string>& argv, const std::string&) {
    // A single orv: link reaches the interface as a deep link before the launch itself.
    if (argv.size() == 2) {
        const auto& schemes = context::app_context().deep_link.desktop.schemes;
        auto url = url::parse_url(argv[1]);
        if (url && std::find(schemes.begin(), schemes.end(), url->scheme) != schemes.end())
            app.emit("orv://deep-link", argv[1]);
    }
    Json args = Json::array();
    for (const auto& a : argv)
        args.push_back(a);
    app.emit("single-instance", args);
    show_main_window(app);
}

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

    autocommit::autocommit_app_handle_install(app);
    if (auto r = workspace::ensure_default_workspace(); !r)
        lg().warn("workspace default init failed: {}", r.error().display());
    return {};
}

} // namespace orv::startup
