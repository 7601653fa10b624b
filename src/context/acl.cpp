#include "context/acl.hpp"

#include <algorithm>
#include <set>

namespace orv::context {
namespace {

struct ManifestSpec {
    std::string_view key;
    std::vector<std::string_view> commands;
    std::vector<std::string_view> default_set; // permission identifiers or references
};

// The shell's core and the eight plugins the program registers. Every command has an allow-
// and a deny- permission; the default sets are those the grant below draws on.
const std::vector<ManifestSpec>& manifest_specs() {
    static const std::vector<ManifestSpec> specs = {
        {"clipboard-manager", {"read_text", "write_text", "read_image", "write_image", "write_html", "clear"}, {}},
        {"core",
         {},
         {"core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
          "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default"}},
        {"core:app",
         {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener", "remove_listener",
          "supports_multiple_windows", "app_show", "app_hide", "fetch_data_store_identifiers", "remove_data_store",
          "default_window_icon", "set_app_theme", "set_dock_visibility"},
         {"allow-version", "allow-name", "allow-shell-version", "allow-identifier", "allow-bundle-type",
          "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows"}},
        {"core:event",
         {"listen", "unlisten", "emit", "emit_to"},
         {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
        {"core:image",
         {"new", "from_bytes", "from_path", "rgba", "size"},
         {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
        {"core:menu",
         {"new",
          "append",
          "prepend",
          "insert",
          "remove",
          "remove_at",
          "items",
          "get",
          "popup",
          "create_default",
          "set_as_app_menu",
          "set_as_window_menu",
          "text",
          "set_text",
          "is_enabled",
          "set_enabled",
          "set_accelerator",
          "set_as_windows_menu_for_nsapp",
          "set_as_help_menu_for_nsapp",
          "is_checked",
          "set_checked",
          "set_icon"},
         {"allow-new",
          "allow-append",
          "allow-prepend",
          "allow-insert",
          "allow-remove",
          "allow-remove-at",
          "allow-items",
          "allow-get",
          "allow-popup",
          "allow-create-default",
          "allow-set-as-app-menu",
          "allow-set-as-window-menu",
          "allow-text",
          "allow-set-text",
          "allow-is-enabled",
          "allow-set-enabled",
          "allow-set-accelerator",
          "allow-set-as-windows-menu-for-nsapp",
          "allow-set-as-help-menu-for-nsapp",
          "allow-is-checked",
          "allow-set-checked",
          "allow-set-icon"}},
        {"core:path",
         {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"},
         {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname", "allow-extname",
          "allow-basename", "allow-is-absolute"}},
        {"core:resources", {"close"}, {"allow-close"}},
        {"core:tray",
         {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
          "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template", "set_show_menu_on_left_click"},
         {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu", "allow-set-tooltip",
          "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path", "allow-set-icon-as-template",
          "allow-set-icon-with-as-template", "allow-set-show-menu-on-left-click"}},
        {"core:webview",
         {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools", "create_webview",
          "create_webview_window", "webview_close", "set_webview_size", "set_webview_position", "set_webview_focus",
          "set_webview_zoom", "webview_hide", "webview_show", "print", "reparent", "clear_all_browsing_data",
          "set_webview_background_color", "set_webview_auto_resize"},
         {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
        {"core:window",
         {"get_all_windows",
          "scale_factor",
          "inner_position",
          "outer_position",
          "inner_size",
          "outer_size",
          "is_fullscreen",
          "is_minimized",
          "is_maximized",
          "is_focused",
          "is_decorated",
          "is_resizable",
          "is_maximizable",
          "is_minimizable",
          "is_closable",
          "is_visible",
          "is_enabled",
          "title",
          "current_monitor",
          "primary_monitor",
          "monitor_from_point",
          "available_monitors",
          "cursor_position",
          "theme",
          "is_always_on_top",
          "activity_name",
          "scene_identifier",
          "internal_toggle_maximize",
          "create",
          "center",
          "request_user_attention",
          "set_enabled",
          "set_resizable",
          "set_maximizable",
          "set_minimizable",
          "set_closable",
          "set_title",
          "maximize",
          "unmaximize",
          "minimize",
          "unminimize",
          "show",
          "hide",
          "close",
          "destroy",
          "set_decorations",
          "set_shadow",
          "set_effects",
          "set_always_on_top",
          "set_always_on_bottom",
          "set_visible_on_all_workspaces",
          "set_content_protected",
          "set_size",
          "set_min_size",
          "set_size_constraints",
          "set_max_size",
          "set_position",
          "set_fullscreen",
          "set_simple_fullscreen",
          "set_focus",
          "set_focusable",
          "set_skip_taskbar",
          "set_cursor_grab",
          "set_cursor_visible",
          "set_cursor_icon",
          "set_cursor_position",
          "set_ignore_cursor_events",
          "start_dragging",
          "start_resize_dragging",
          "set_progress_bar",
          "set_badge_count",
          "set_overlay_icon",
          "set_badge_label",
          "set_icon",
          "set_title_bar_style",
          "set_theme",
          "toggle_maximize",
          "set_background_color"},
         {"allow-get-all-windows",    "allow-scale-factor",
          "allow-inner-position",     "allow-outer-position",
          "allow-inner-size",         "allow-outer-size",
          "allow-is-fullscreen",      "allow-is-minimized",
          "allow-is-maximized",       "allow-is-focused",
          "allow-is-decorated",       "allow-is-resizable",
          "allow-is-maximizable",     "allow-is-minimizable",
          "allow-is-closable",        "allow-is-visible",
          "allow-is-enabled",         "allow-title",
          "allow-current-monitor",    "allow-primary-monitor",
          "allow-monitor-from-point", "allow-available-monitors",
          "allow-cursor-position",    "allow-theme",
          "allow-is-always-on-top",   "allow-activity-name",
          "allow-scene-identifier",   "allow-internal-toggle-maximize"}},
        {"deep-link", {"get_current", "register", "unregister", "is_registered"}, {"allow-get-current"}},
        {"dialog", {"open", "save", "message"}, {"allow-message", "allow-save", "allow-open"}},
        {"notification",
         {"is_permission_granted", "request_permission", "notify", "register_action_types", "register_listener",
          "cancel", "get_pending", "remove_active", "get_active", "check_permissions", "show", "batch", "list_channels",
          "delete_channel", "create_channel", "permission_state"},
         {"allow-is-permission-granted", "allow-request-permission", "allow-notify", "allow-register-action-types",
          "allow-register-listener", "allow-cancel", "allow-get-pending", "allow-remove-active", "allow-get-active",
          "allow-check-permissions", "allow-show", "allow-batch", "allow-list-channels", "allow-delete-channel",
          "allow-create-channel", "allow-permission-state"}},
        {"os",
         {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version", "hostname"},
         {"allow-arch", "allow-exe-extension", "allow-family", "allow-locale", "allow-os-type", "allow-platform",
          "allow-version"}},
        {"process", {"exit", "restart"}, {"allow-exit", "allow-restart"}},
        {"shell", {"open", "execute", "spawn", "kill", "stdin_write"}, {"allow-open"}},
        {"updater",
         {"check", "download", "install", "download_and_install"},
         {"allow-check", "allow-download", "allow-install", "allow-download-and-install"}},
    };
    return specs;
}

std::string hyphenated(std::string_view command) {
    std::string out(command);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

Manifest build_manifest(const ManifestSpec& spec) {
    Manifest m;
    m.key = std::string(spec.key);
    m.default_set.identifier = "default";
    m.default_set.permissions.assign(spec.default_set.begin(), spec.default_set.end());
    for (auto command : spec.commands) {
        const std::string id = hyphenated(command);
        m.permissions["allow-" + id] = Permission{"allow-" + id, {std::string(command)}, {}};
        m.permissions["deny-" + id] = Permission{"deny-" + id, {}, {std::string(command)}};
    }
    // The ask and confirm boxes are message boxes with other buttons.
    if (spec.key == "dialog")
        for (std::string_view box : {"ask", "confirm"}) {
            const std::string b(box);
            m.permissions["allow-" + b] = Permission{"allow-" + b, {"message"}, {}};
            m.permissions["deny-" + b] = Permission{"deny-" + b, {}, {"message"}};
        }
    return m;
}

// '*' matches any run of characters, '?' any one; everything else itself.
bool glob_match(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p, ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool grant_matches(const Grant& g, const CallOrigin& origin) {
    if (g.context == ExecutionContext::Local ? !origin.local
                                             : origin.local || !glob_match(g.remote_url, origin.remote_url))
        return false;
    auto any = [](const std::vector<std::string>& patterns, std::string_view label) {
        return std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return glob_match(p, label); });
    };
    return any(g.webviews, origin.webview) || any(g.windows, origin.window);
}

// Adds what one permission or set allows and denies, following set members into other manifests.
void resolve_into(AclTables& t, std::string_view manifest_key, std::string_view identifier, const Grant& grant,
                  std::set<std::string>& seen) {
    if (!seen.insert(std::string(manifest_key) + ":" + std::string(identifier)).second) return;
    const auto mit = t.manifests.find(std::string(manifest_key));
    if (mit == t.manifests.end()) return;
    const Manifest& m = mit->second;
    if (identifier == m.default_set.identifier) {
        for (const auto& member : m.default_set.permissions) {
            auto colon = member.rfind(':');
            if (colon == std::string::npos)
                resolve_into(t, manifest_key, member, grant, seen);
            else
                resolve_into(t, std::string_view(member).substr(0, colon), std::string_view(member).substr(colon + 1),
                             grant, seen);
        }
        return;
    }
    const auto pit = m.permissions.find(std::string(identifier));
    if (pit == m.permissions.end()) return;
    auto add = [&](std::map<std::string, std::vector<Grant>>& table, const std::string& command) {
        auto& grants = table[command_key(manifest_key, command)];
        if (std::find(grants.begin(), grants.end(), grant) == grants.end()) grants.push_back(grant);
    };
    for (const auto& c : pit->second.allow)
        add(t.allowed, c);
    for (const auto& c : pit->second.deny)
        add(t.denied, c);
}

} // namespace

const std::vector<std::string>& main_window_grant() {
    static const std::vector<std::string> grant = {
        "core:default",
        "core:window:allow-hide",
        "core:window:allow-show",
        "core:window:allow-set-focus",
        "core:window:allow-set-title",
        "core:window:allow-unminimize",
        "clipboard-manager:allow-read-text",
        "clipboard-manager:allow-write-text",
        "deep-link:default",
        "deep-link:allow-register",
        "dialog:allow-open",
        "dialog:allow-save",
        "notification:default",
        "os:default",
        "process:allow-restart",
        "shell:allow-open",
        "updater:default",
    };
    return grant;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
    std::string_view plugin = manifest_key;
    if (plugin.starts_with("core:")) plugin.remove_prefix(5);
    return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

AclTables build_acl_tables() {
    AclTables t;
    for (const auto& spec : manifest_specs())
        t.manifests.emplace(std::string(spec.key), build_manifest(spec));
    const Grant main{ExecutionContext::Local, {}, {"main"}, {}, std::nullopt};
    std::set<std::string> seen;
    for (const auto& ref : main_window_grant()) {
        auto colon = ref.rfind(':');
        resolve_into(t, std::string_view(ref).substr(0, colon), std::string_view(ref).substr(colon + 1), main, seen);
    }
    return t;
}

bool is_plugin_command(std::string_view name) { return name.starts_with("plugin:"); }

bool acl_allows(const AclTables& tables, std::string_view key, const CallOrigin& origin) {
    if (!is_plugin_command(key)) return true;
    auto matches = [&](const std::map<std::string, std::vector<Grant>>& table) {
        auto it = table.find(std::string(key));
        return it != table.end() && std::any_of(it->second.begin(), it->second.end(),
                                                [&](const Grant& g) { return grant_matches(g, origin); });
    };
    if (matches(tables.denied)) return false;
    return matches(tables.allowed);
}

std::string acl_refusal_text(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

} // namespace orv::context
