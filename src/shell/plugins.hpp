#pragma once
// The shell's plugin commands: "plugin:<plugin>|<command>" names the page invokes through the
// bridge after the permission tables (context/acl.hpp) let them through. They are answered
// here, never by the command dispatcher. Arguments are the objects the page's shell client
// sends, keys in camelCase:
//   app       version, name, shell_version, identifier, bundle_type, supports_multiple_windows,
//             register_listener {event}, remove_listener {event, id}
//   event     listen {event} -> id, unlisten {event, eventId}, emit {event, payload},
//             emit_to {target, event, payload}   (delivery is the bridge's /events stream)
//   window    label (default "main") plus: set_title {value}; the queries and show, hide,
//             set_focus, unminimize, internal_toggle_maximize
//   webview   get_all_webviews, webview_position, webview_size, internal_toggle_devtools
//   clipboard-manager  read_text, write_text {text}
//   dialog    open {options: {title, defaultPath, directory, multiple, filters: [{name,
//             extensions}]}}, save {options: {title, defaultPath, filters}}
//   notification  notify/show {options: {title, body}}, batch {notifications}, permission queries
//   os        platform, arch, family, os_type, version, exe_extension, locale
//   process   restart
//   shell     open {path}: only targets that match the configuration's open pattern
//   deep-link get_current, register {protocol}
//   updater   check {timeout?, allowDowngrades?}
// Window, clipboard and dialog commands need the GTK window; headless they fail with a text
// that says so.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "dispatch/dispatcher.hpp"
#include "shell/app_handle.hpp"

namespace orv::shell {

// Runs a plugin command that the permission tables allowed; false, without an answer, when the
// shell has no such command.
bool invoke_plugin(dispatch::Invocation inv, const AppHandle& app);

// The plugin commands the shell answers, sorted.
std::vector<std::string_view> plugin_command_names();

// The deep links the program holds for plugin:deep-link|get_current (none until start-up or a
// second launch sets them).
void set_current_deep_links(const AppHandle& app, std::vector<std::string> urls);
std::optional<std::vector<std::string>> current_deep_links(const AppHandle& app);

// Registers the program as the current user's handler of a URL scheme; start-up installs it.
using SchemeRegistrar = std::function<Result<void>(std::string_view scheme)>;
void set_scheme_registrar(const AppHandle& app, SchemeRegistrar registrar);

// True once the page asked for a restart (plugin:process|restart); the loop has been asked to end.
bool restart_requested(const AppHandle& app);
// Replaces this process with a new run of the program with `argv` (program name first). Returns
// only when that fails, after logging why.
void relaunch(const std::vector<std::string>& argv);

} // namespace orv::shell
