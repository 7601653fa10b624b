#include "context/acl.hpp"

#include <gtest/gtest.h>

#include <set>

#include "context/app_context.hpp"

namespace orv::context {
namespace {

// The commands the main window may invoke, by plugin.
const std::map<std::string, std::vector<std::string>> kAllowed = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
      "version", "shell_version"}},
    {"clipboard-manager", {"read_text", "write_text"}},
    {"deep-link", {"get_current", "register"}},
    {"dialog", {"open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"notification",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
      "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
      "register_listener", "remove_active", "request_permission", "show"}},
    {"os", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"process", {"restart"}},
    {"resources", {"close"}},
    {"shell", {"open"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name",
      "available_monitors",
      "current_monitor",
      "cursor_position",
      "get_all_windows",
      "hide",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "scale_factor",
      "scene_identifier",
      "set_focus",
      "set_title",
      "show",
      "theme",
      "title",
      "unminimize"}},
};

std::set<std::string> allowed_keys() {
    std::set<std::string> out;
    for (const auto& [plugin, commands] : kAllowed)
        for (const auto& c : commands)
            out.insert("plugin:" + plugin + "|" + c);
    return out;
}

const AclTables& tables() { return app_context().acl; }

TEST(Acl, AllowedTableIsExactlyTheMainWindowsGrant) {
    std::set<std::string> keys;
    for (const auto& [key, grants] : tables().allowed) {
        keys.insert(key);
        SCOPED_TRACE(key);
        // Every grant: the interface's own content in the window "main", nothing else.
        ASSERT_EQ(grants.size(), 1u);
        EXPECT_EQ(grants[0].context, ExecutionContext::Local);
        EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"});
        EXPECT_TRUE(grants[0].webviews.empty());
        EXPECT_FALSE(grants[0].scope);
    }
    EXPECT_EQ(keys.size(), 132u);
    EXPECT_EQ(keys, allowed_keys());
    EXPECT_TRUE(tables().denied.empty());
    EXPECT_TRUE(tables().command_scopes.empty());
    EXPECT_TRUE(tables().global_scopes.empty());
}

TEST(Acl, MainWindowRunsEveryAllowedCommandAndNothingElseOfThePlugins) {
    for (const auto& key : allowed_keys())
        EXPECT_TRUE(acl_allows(tables(), key, CallOrigin{})) << key;
    // Commands of the same plugins that the grant leaves out, and keys that differ only in case
    // or spacing from allowed ones.
    for (std::string_view key : {"plugin:dialog|message",
                                 "plugin:os|hostname",
                                 "plugin:process|exit",
                                 "plugin:shell|execute",
                                 "plugin:shell|spawn",
                                 "plugin:shell|kill",
                                 "plugin:shell|stdin_write",
                                 "plugin:clipboard-manager|read_image",
                                 "plugin:clipboard-manager|write_image",
                                 "plugin:clipboard-manager|write_html",
                                 "plugin:clipboard-manager|clear",
                                 "plugin:window|create",
                                 "plugin:window|close",
                                 "plugin:window|destroy",
                                 "plugin:window|minimize",
                                 "plugin:window|maximize",
                                 "plugin:window|toggle_maximize",
                                 "plugin:window|set_size",
                                 "plugin:window|set_position",
                                 "plugin:window|start_dragging",
                                 "plugin:window|set_effects",
                                 "plugin:window|set_always_on_top",
                                 "plugin:webview|create_webview_window",
                                 "plugin:webview|webview_close",
                                 "plugin:webview|set_webview_zoom",
                                 "plugin:webview|print",
                                 "plugin:deep-link|unregister",
                                 "plugin:app|app_hide",
                                 "plugin:OS|locale",
                                 "plugin:os|Locale",
                                 "plugin:os|locale ",
                                 "plugin:os| locale",
                                 "plugin:os|",
                                 "plugin:",
                                 "plugin:nosuch|thing"})
        EXPECT_FALSE(acl_allows(tables(), key, CallOrigin{})) << key;
}

TEST(Acl, GrantsHoldOnlyForLocalContentInTheMainWindow) {
    const std::string_view key = "plugin:clipboard-manager|write_text";
    EXPECT_TRUE(acl_allows(tables(), key, CallOrigin{"main", "main", true, {}}));
    // The window label decides; a webview of another label in the main window still runs it.
    EXPECT_TRUE(acl_allows(tables(), key, CallOrigin{"main", "editor", true, {}}));
    for (std::string_view label : {"settings", "Main", "main2", "", "*"})
        EXPECT_FALSE(acl_allows(tables(), key, CallOrigin{label, label, true, {}})) << label;
    EXPECT_FALSE(acl_allows(tables(), key, CallOrigin{"main", "main", false, "https://example.com/"}));
}

TEST(Acl, ApplicationCommandsAreNotChecked) {
    for (std::string_view name : {"repo_status", "load_config", "Plugin:os|hostname", " plugin:os|hostname", ""}) {
        EXPECT_FALSE(is_plugin_command(name)) << name;
        EXPECT_TRUE(acl_allows(tables(), name, CallOrigin{"other", "other", false, "https://example.com/"})) << name;
    }
}

TEST(Acl, RefusalText) {
    EXPECT_EQ(acl_refusal_text("plugin:dialog|message"), "Command plugin:dialog|message not allowed by ACL");
}

TEST(Acl, ManifestsOfTheCoreAndThePlugins) {
    const auto& m = tables().manifests;
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"clipboard-manager", "core", "core:app", "core:event", "core:image",
                                              "core:menu", "core:path", "core:resources", "core:tray", "core:webview",
                                              "core:window", "deep-link", "dialog", "notification", "os", "process",
                                              "shell", "updater"}));
    // Commands per manifest: an allow- and a deny- permission each.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"core:app", 15},      {"core:event", 4}, {"core:image", 5},    {"core:menu", 22},   {"core:path", 8},
        {"core:resources", 1}, {"core:tray", 12}, {"core:webview", 18}, {"core:window", 78}, {"deep-link", 4},
        {"notification", 16},  {"os", 8},         {"updater", 4},
    };
    for (auto [key, commands] : sizes)
        EXPECT_EQ(m.at(key).permissions.size(), 2 * commands) << key;
    EXPECT_TRUE(m.at("core").permissions.empty());
    EXPECT_EQ(m.at("core").default_set.permissions.size(), 9u);
    const auto& set_focus = m.at("core:window").permissions.at("allow-set-focus");
    EXPECT_EQ(set_focus.allow, std::vector<std::string>{"set_focus"});
    EXPECT_EQ(m.at("core:window").permissions.at("deny-set-focus").deny, std::vector<std::string>{"set_focus"});
    // Ask and confirm boxes are the message command.
    EXPECT_EQ(m.at("dialog").permissions.at("allow-confirm").allow, std::vector<std::string>{"message"});
    EXPECT_EQ(m.at("dialog").permissions.at("deny-ask").deny, std::vector<std::string>{"message"});
    EXPECT_EQ(m.at("os").default_set.permissions.size(), 7u);
    EXPECT_EQ(m.at("core:window").default_set.permissions.size(), 28u);
}

} // namespace
} // namespace orv::context
