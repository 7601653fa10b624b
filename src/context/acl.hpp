#pragma once
// The command permission tables: which of the shell's plugin commands ("plugin:<plugin>|<cmd>")
// the window may invoke. The manifests of the shell's core and plugins and the main window's
// grant are fixed here; resolving the grant gives the command tables the shell consults.
// Application commands (names without "plugin:") are never checked here.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::context {

struct Permission {
    std::string identifier; // "allow-set-focus"
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

struct PermissionSet {
    std::string identifier; // "default"
    std::string description;
    std::vector<std::string> permissions; // local identifiers or "<manifest>:<identifier>"
};

struct Manifest {
    std::string key; // "core:window", "dialog"
    PermissionSet default_set;
    std::map<std::string, Permission> permissions;
};

enum class ExecutionContext : std::uint8_t { Local, Remote };

// Who may run a command: pages of the interface's own content (local) or of a remote URL
// pattern, in windows or webviews whose labels match one of the patterns.
struct Grant {
    ExecutionContext context = ExecutionContext::Local;
    std::string remote_url; // the URL pattern of a remote grant
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    std::optional<std::uint64_t> scope;

    bool operator==(const Grant&) const = default;
};

struct ScopeValues {
    std::vector<std::string> allow, deny;
};

struct AclTables {
    std::map<std::string, Manifest> manifests;
    std::map<std::string, std::vector<Grant>> allowed; // command key -> grants
    std::map<std::string, std::vector<Grant>> denied;
    std::map<std::uint64_t, ScopeValues> command_scopes;
    std::map<std::string, ScopeValues> global_scopes;
};

// Where an invocation comes from.
struct CallOrigin {
    std::string_view window = "main";
    std::string_view webview = "main";
    bool local = true;           // the interface's own content
    std::string_view remote_url; // the page's URL when not local
};

// The manifests and the main window's grant, resolved.
AclTables build_acl_tables();

// The permissions the main window is granted, as "<manifest>:<identifier>".
const std::vector<std::string>& main_window_grant();

// "plugin:window|hide" for the manifest "core:window" and the command "hide".
std::string command_key(std::string_view manifest_key, std::string_view command);

// True for names the tables decide on: those that begin with "plugin:".
bool is_plugin_command(std::string_view name);

// Whether the tables let `origin` run the plugin command `key`; application commands always pass.
bool acl_allows(const AclTables& tables, std::string_view key, const CallOrigin& origin);

// "Command <key> not allowed by ACL"
std::string acl_refusal_text(std::string_view key);

} // namespace orv::context
