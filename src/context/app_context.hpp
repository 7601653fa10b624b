#pragma once
// The application context: everything the shell needs before it opens the window, fixed when
// the program is built (identity, the one window, the page policy, plugin settings, package
// identity, the window icon, the embedded interface and the command permission tables). Built
// once at start-up and never changed; nothing here is read from disk at run time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/acl.hpp"
#include "context/asset_table.hpp"
#include "core/codec.hpp"
#include "core/json.hpp"

namespace orv::context {

// The window options that this platform's shell reads; absent means the shell's default.
struct MainWindowConfig {
    std::string_view label = "main";
    bool create = true;
    std::string_view page = "index.html";
    std::optional<std::string_view> user_agent;
    bool drag_drop_enabled = true;
    bool centered = true;
    std::optional<int> x, y;
    int width = 1400, height = 900;
    int min_width = 1100, min_height = 720;
    std::optional<int> max_width, max_height;
    std::optional<bool> prevent_overflow;
    bool resizable = true, maximizable = true, minimizable = true, closable = true;
    std::string_view title = "Orvane";
    bool fullscreen = false;
    bool focus = true, focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false, always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string_view> window_classname;
    std::optional<std::string_view> theme; // absent: follow the system
    bool shadow = true;
    bool incognito = false;
    std::optional<std::string_view> parent, proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<std::string_view> background_color;
    std::optional<bool> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    std::optional<std::string_view> data_directory;
};

struct SecurityConfig {
    std::string_view csp;                    // the page policy, directives in order
    std::optional<std::string_view> dev_csp; // none: development uses `csp` too
    bool adjust_policy_per_page = true;      // the entry page gets the script hashes added
    bool freeze_prototype = false;
    bool asset_protocol_enabled = false;
    std::vector<std::string_view> asset_protocol_scope;
    std::vector<std::string_view> capabilities; // the window's grant is the permission tables'
};

// Settings of the shell's plugins, as the configuration holds them.
struct DeepLinkDesktop {
    std::vector<std::string> schemes;
};
struct DeepLinkSettings {
    DeepLinkDesktop desktop;
};
struct ShellSettings {
    std::string open; // what plugin:shell|open may open: a pattern over the whole target
};
struct UpdaterWindowsSettings {
    std::string install_mode;
    std::vector<std::string> installer_args;
};
struct UpdaterSettings {
    bool dialog = false;
    std::vector<std::string> endpoints; // tried in order; {{target}} and {{arch}} filled in when checking
    std::string pubkey;                 // Base64 of a minisign public key file
    UpdaterWindowsSettings windows;
};

ORV_RECORD(DeepLinkDesktop, field("schemes", &DeepLinkDesktop::schemes));
ORV_RECORD(DeepLinkSettings, field("desktop", &DeepLinkSettings::desktop));
ORV_RECORD(ShellSettings, field("open", &ShellSettings::open));
ORV_RECORD(UpdaterWindowsSettings, field("installMode", &UpdaterWindowsSettings::install_mode),
           field("installerArgs", &UpdaterWindowsSettings::installer_args));
ORV_RECORD(UpdaterSettings, field("dialog", &UpdaterSettings::dialog), field("endpoints", &UpdaterSettings::endpoints),
           field("pubkey", &UpdaterSettings::pubkey), field("windows", &UpdaterSettings::windows));

// Plugin name -> its settings as JSON, in insertion order ("deep-link", "shell", "updater").
using PluginSettings = Json;

struct PackagingSettings {
    std::vector<std::string_view> icons; // relative to the application folder
};

struct EmbeddedConfig {
    std::string_view product_name; // the window title and display name
    std::string_view version;
    std::string_view identifier;
    MainWindowConfig main_window; // the only window
    SecurityConfig security;
    bool with_global_api = false;   // the interface imports its shell client from its own bundle
    std::string dev_url;            // parsed, in its text form
    std::string_view frontend_dist; // the interface's build output, from the application folder
    PackagingSettings bundle;
    PluginSettings plugins;
};

struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::string pre, build;
};

struct PackageIdentity {
    std::string_view name;
    SemVer version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

inline constexpr int kIconSize = 32;

// 32 x 32, 8-bit RGBA, referred to in place.
struct WindowIcon {
    std::uint32_t width = kIconSize, height = kIconSize;
    std::span<const std::uint8_t> rgba;
};

struct AppContext {
    EmbeddedConfig config;
    PackageIdentity package;
    WindowIcon icon;
    const AssetTable* assets = nullptr; // referred to in place, never copied
    AclTables acl;

    // The typed forms of the plugin settings that the shell acts on.
    DeepLinkSettings deep_link;
    ShellSettings shell;
    UpdaterSettings updater;
};

// A semantic version "MAJOR.MINOR.PATCH[-PRE][+BUILD]"; none when it is not one.
std::optional<SemVer> parse_semver(std::string_view text);
// Negative, zero or positive as `a` orders before, with or after `b` (pre-releases first).
int compare_semver(const SemVer& a, const SemVer& b);

// Assembles the context from the constant configuration and the given asset table.
AppContext build_app_context(const AssetTable& assets);

// The body of the context thread: builds into `out` and returns it.
AppContext* run_context_builder(AppContext* out, const AssetTable& assets);

// The program's context over the embedded interface, built once, on first use.
const AppContext& app_context();

// The context is large; start-up builds it on a thread with an 8 MiB stack.
inline constexpr std::size_t kContextStackBytes = 8u * 1024 * 1024;

} // namespace orv::context
