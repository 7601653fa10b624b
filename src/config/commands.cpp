// Commands of the application configuration, discovery, clone and shell-integration area.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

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
#include "runtime/runtime.hpp"

namespace orv::dispatch {
namespace {

using namespace orv::config;

Result<Json> load_config(Ctx&, const Args&) { return encode_blocking(app_config_load); }

Result<Json> save_config(Ctx&, const Args& args) {
    auto cfg = ORV_TRY(args.get<AppConfig>("cfg"));
    return encode_blocking([&] { return app_config_save(cfg); });
}

Result<Json> dismiss_first_run(Ctx&, const Args&) { return encode_blocking(app_config_dismiss_first_run); }

Result<Json> config_path(Ctx&, const Args&) {
    auto p = ORV_TRY(app_config_path());
    return Json(text::from_utf8_lossy(p.string()));
}

Result<Json> add_path(Ctx&, const Args& args) {
    auto extra = ORV_TRY(args.get<std::string>("extra"));
    return encode_blocking([&] { return app_config_add_path(extra); });
}

Result<Json> remove_path(Ctx&, const Args& args) {
    auto extra = ORV_TRY(args.get<std::string>("extra"));
    return encode_blocking([&] { return app_config_remove_path(extra); });
}

Result<Json> discover_repos(Ctx&, const Args& args) {
    auto roots = ORV_TRY(args.get<std::vector<std::string>>("roots"));
    auto extras = ORV_TRY(args.get<std::vector<std::string>>("extras"));
    auto max_depth = ORV_TRY(args.get<std::uint32_t>("maxDepth"));
    return encode_blocking([&] { return repo_discovery(roots, extras, max_depth); });
}

Result<Json> git_creds_list(Ctx&, const Args&) { return encode_blocking(git_credential_usernames_list); }

Result<Json> git_clone_cmd(Ctx&, const Args& args) {
    auto req = ORV_TRY(args.get<CloneRequest>("req"));
    return encode_blocking([&] { return git_clone(req); });
}

Result<Json> git_init_cmd(Ctx&, const Args& args) {
    auto req = ORV_TRY(args.get<InitRequest>("req"));
    return encode_blocking([&] { return git_init(req); });
}

Result<Json> shell_ext_install_cmd(Ctx&, const Args&) { return encode_blocking(shell_ext_install); }
Result<Json> shell_ext_uninstall_cmd(Ctx&, const Args&) { return encode_blocking(shell_ext_uninstall); }
Result<Json> shell_ext_status_cmd(Ctx&, const Args&) { return encode_blocking(shell_ext_status_read); }

Result<Json> autostart_set_cmd(Ctx&, const Args& args) {
    auto enabled = ORV_TRY(args.get<bool>("enabled"));
    return encode_blocking([&] { return autostart_set(enabled); });
}

Result<std::shared_ptr<mcp::McpState>> bridge_state(const Ctx& ctx) {
    auto s = ctx.app.state<mcp::McpState>();
    if (!s)
        return fail(AppError::other("state not managed for field `state` on command `" + std::string(ctx.command) +
                                    "`. You must call `.manage()` before using this command"));
    return s;
}

Result<Json> mcp_publish_state_cmd(Ctx& ctx, const Args& args) {
    auto ui = ORV_TRY(args.get<mcp::McpUiState>("ui"));
    auto state = ORV_TRY(bridge_state(ctx));
    mcp::mcp_publish_state(*state, std::move(ui));
    return Json(nullptr);
}

Result<Json> mcp_publish_log_entry_cmd(Ctx& ctx, const Args& args) {
    auto entry = ORV_TRY(args.get<mcp::LogEntry>("entry"));
    auto state = ORV_TRY(bridge_state(ctx));
    mcp::mcp_publish_log_entry(*state, std::move(entry));
    return Json(nullptr);
}

struct IntervalSettings {
    bool enabled = false;
    std::uint32_t interval_secs = 0;
};
ORV_RECORD(IntervalSettings, field("enabled", &IntervalSettings::enabled),
           field("interval_secs", &IntervalSettings::interval_secs))

Result<Json> get_auto_fetch_status(Ctx&, const Args&) {
    return encode_blocking([]() -> Result<IntervalSettings> {
        auto cfg = ORV_TRY(app_config_load());
        // Only the interval decides; the older auto_fetch switch is not consulted.
        return IntervalSettings{cfg.auto_fetch_interval_secs != 0, cfg.auto_fetch_interval_secs};
    });
}

Result<Json> forge_hosts_list(Ctx&, const Args&) {
    return encode_blocking([]() -> Result<std::vector<ForgeHost>> { return ORV_TRY(app_config_load()).forge_hosts; });
}

Result<Json> int2_settings_load(Ctx&, const Args&) { return encode_blocking(int2_settings_read); }

Result<Json> int2_knowledge_providers_cmd(Ctx&, const Args&) {
    return encode_blocking([] { return int2_knowledge_providers(int2_settings_or_empty()); });
}
Result<Json> int2_secrets_providers_cmd(Ctx&, const Args&) {
    return encode_blocking([] { return int2_secrets_providers(int2_settings_or_empty()); });
}
Result<Json> int2_observability_providers_cmd(Ctx&, const Args&) {
    return encode_blocking([] { return int2_observability_providers(int2_settings_or_empty()); });
}
Result<Json> int2_deploy_providers_cmd(Ctx&, const Args&) { return encode_blocking(int2_deploy_providers); }

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;
constexpr auto P = ErrorText::Plain;

const CommandEntry kCommands[] = {
    {"load_config", 7, T, R, load_config},
    {"save_config", 7, T, R, save_config},
    {"dismiss_first_run", 7, T, R, dismiss_first_run},
    {"config_path", 7, T, R, config_path},
    {"add_path", 7, T, R, add_path},
    {"remove_path", 7, T, R, remove_path},
    {"discover_repos", 7, T, R, discover_repos},
    {"git_creds_list", 7, T, R, git_creds_list},
    {"git_clone", 7, T, P, git_clone_cmd},
    {"git_init", 7, T, P, git_init_cmd},
    {"shell_ext_install", 7, T, P, shell_ext_install_cmd},
    {"shell_ext_uninstall", 7, T, P, shell_ext_uninstall_cmd},
    {"shell_ext_status", 7, T, P, shell_ext_status_cmd},
    {"autostart_set", 7, T, P, autostart_set_cmd},
    {"mcp_publish_state", 7, T, R, mcp_publish_state_cmd},
    {"mcp_publish_log_entry", 7, T, R, mcp_publish_log_entry_cmd},
    {"get_auto_fetch_status", 7, T, R, get_auto_fetch_status},
    {"forge_hosts_list", 7, T, R, forge_hosts_list},
    {"int2_settings_load", 7, T, R, int2_settings_load},
    {"int2_knowledge_providers", 7, T, R, int2_knowledge_providers_cmd},
    {"int2_secrets_providers", 7, T, P, int2_secrets_providers_cmd},
    {"int2_observability_providers", 7, T, R, int2_observability_providers_cmd},
    {"int2_deploy_providers", 7, T, R, int2_deploy_providers_cmd},
};

} // namespace

std::span<const CommandEntry> config_commands() { return kCommands; }

} // namespace orv::dispatch
