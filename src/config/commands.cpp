// Commands of the application configuration, discovery, clone and shell-integration area.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <span>

#include "config/app_config.hpp"
#include "config/autostart.hpp"
#include "config/clone.hpp"
#include "config/credentials.hpp"
#include "config/discovery.hpp"
#include "config/extra_paths.hpp"
#include "config/integration_providers.hpp"
#include "config/integrations.hpp"
#include "config/shell_ext.hpp"
#include "core/text.hpp"
#include "mcp/ui_state.hpp"

namespace orv::dispatch {
namespace {

using namespace orv::config;

Result<std::string> config_path() {
    auto p = ORV_TRY(app_config_path());
    return text::from_utf8_lossy(p.string());
}

Result<std::shared_ptr<mcp::McpState>> bridge_state(const Ctx& ctx) {
    auto s = ctx.app.state<mcp::McpState>();
    if (!s)
        return fail(AppError::other("state not managed for field `state` on command `" + std::string(ctx.command) +
                                    "`. You must call `.manage()` before using this command"));
    return s;
}

Result<void> mcp_publish_state(Ctx& ctx, mcp::McpUiState ui) {
    auto state = ORV_TRY(bridge_state(ctx));
    mcp::mcp_publish_state(*state, std::move(ui));
    return {};
}

Result<void> mcp_publish_log_entry(Ctx& ctx, mcp::LogEntry entry) {
    auto state = ORV_TRY(bridge_state(ctx));
    mcp::mcp_publish_log_entry(*state, std::move(entry));
    return {};
}

struct IntervalSettings {
    bool enabled = false;
    std::uint32_t interval_secs = 0;
};
ORV_RECORD(IntervalSettings, field("enabled", &IntervalSettings::enabled),
           field("interval_secs", &IntervalSettings::interval_secs))

Result<IntervalSettings> get_auto_fetch_status() {
    auto cfg = ORV_TRY(app_config_load());
    // Only the interval decides; the older auto_fetch switch is not consulted.
    return IntervalSettings{cfg.auto_fetch_interval_secs != 0, cfg.auto_fetch_interval_secs};
}

Result<std::vector<ForgeHost>> forge_hosts_list() { return ORV_TRY(app_config_load()).forge_hosts; }

std::vector<Int2ProviderInfo> knowledge_providers() { return int2_knowledge_providers(int2_settings_or_empty()); }
std::vector<Int2ProviderInfo> secrets_providers() { return int2_secrets_providers(int2_settings_or_empty()); }
std::vector<Int2ProviderInfo> observability_providers() {
    return int2_observability_providers(int2_settings_or_empty());
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;
constexpr auto P = ErrorText::Plain;

const CommandEntry kCommands[] = {
    command<blocking<app_config_load>>("load_config", 7, T, R),
    command<blocking<app_config_save>, "cfg">("save_config", 7, T, R),
    command<blocking<app_config_dismiss_first_run>>("dismiss_first_run", 7, T, R),
    command<config_path>("config_path", 7, T, R),
    command<blocking<app_config_add_path>, "extra">("add_path", 7, T, R),
    command<blocking<app_config_remove_path>, "extra">("remove_path", 7, T, R),
    command<blocking<repo_discovery>, "roots", "extras", "maxDepth">("discover_repos", 7, T, R),
    command<blocking<git_credential_usernames_list>>("git_creds_list", 7, T, R),
    command<blocking<git_clone>, "req">("git_clone", 7, T, P),
    command<blocking<git_init>, "req">("git_init", 7, T, P),
    command<blocking<shell_ext_install>>("shell_ext_install", 7, T, P),
    command<blocking<shell_ext_uninstall>>("shell_ext_uninstall", 7, T, P),
    command<blocking<shell_ext_status_read>>("shell_ext_status", 7, T, P),
    command<blocking<autostart_set>, "enabled">("autostart_set", 7, T, P),
    command<mcp_publish_state, "ui">("mcp_publish_state", 7, T, R),
    command<mcp_publish_log_entry, "entry">("mcp_publish_log_entry", 7, T, R),
    command<blocking<get_auto_fetch_status>>("get_auto_fetch_status", 7, T, R),
    command<blocking<forge_hosts_list>>("forge_hosts_list", 7, T, R),
    command<blocking<int2_settings_read>>("int2_settings_load", 7, T, R),
    command<blocking<knowledge_providers>>("int2_knowledge_providers", 7, T, R),
    command<blocking<secrets_providers>>("int2_secrets_providers", 7, T, P),
    command<blocking<observability_providers>>("int2_observability_providers", 7, T, R),
    command<blocking<int2_deploy_providers>>("int2_deploy_providers", 7, T, R),
};

} // namespace

std::span<const CommandEntry> config_commands() { return kCommands; }

} // namespace orv::dispatch
