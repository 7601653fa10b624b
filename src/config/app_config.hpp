#pragma once
// The application configuration: config.toml in the configuration folder. Nothing caches it:
// every user loads it afresh, and a change is a load, a change in memory and a save of the
// whole record. Forge tokens never sit in the file; they live in the credential vault and a
// loaded record carries them as if the file had held them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "forge/accounts.hpp"

namespace orv::config {

using forge::ForgeHostKind;

// The window's appearance and accessibility choices, stored as the window gives them.
struct ThemesConfig {
    std::string theme = "dark";
    std::string density = "cozy";
    std::uint32_t font_scale = 100;
    std::string reduced_motion = "auto";
    bool dyslexia_font = false;
    std::string color_blind_palette = "off";
    std::string layout_preset = "default";
    std::string locale = "en";
    std::string timezone;
    std::map<std::string, std::string> custom_shortcuts;
};
ORV_RECORD(ThemesConfig, field("theme", &ThemesConfig::theme).defaulted(),
           field("density", &ThemesConfig::density).defaulted(),
           field("font_scale", &ThemesConfig::font_scale).defaulted(),
           field("reduced_motion", &ThemesConfig::reduced_motion).defaulted(),
           field("dyslexia_font", &ThemesConfig::dyslexia_font).defaulted(),
           field("color_blind_palette", &ThemesConfig::color_blind_palette).defaulted(),
           field("layout_preset", &ThemesConfig::layout_preset).defaulted(),
           field("locale", &ThemesConfig::locale).defaulted(), field("timezone", &ThemesConfig::timezone).defaulted(),
           field("custom_shortcuts", &ThemesConfig::custom_shortcuts).defaulted())

struct ForgeHost {
    std::string host;
    ForgeHostKind kind = ForgeHostKind::GitLab;
    std::optional<std::string> token;
};
ORV_RECORD(ForgeHost, field("host", &ForgeHost::host), field("kind", &ForgeHost::kind),
           field("token", &ForgeHost::token).defaulted())

struct AppConfig {
    std::vector<std::string> roots;
    std::vector<std::string> extra_paths;
    std::uint32_t max_depth = 6;
    std::uint32_t refresh_interval_secs = 60;
    bool auto_fetch = false;
    std::uint32_t auto_fetch_interval_secs = 0;
    std::string theme = "dark";
    std::vector<std::string> gitlab_hosts;
    std::map<std::string, std::string> gitlab_tokens;
    std::optional<std::string> github_token;
    bool first_run_dismissed = false;
    std::vector<ForgeHost> forge_hosts;
    std::optional<ThemesConfig> themes;
    bool telemetry_enabled = true;
    std::optional<std::string> telemetry_installation_id;
};
ORV_RECORD(AppConfig, field("roots", &AppConfig::roots), field("extra_paths", &AppConfig::extra_paths),
           field("max_depth", &AppConfig::max_depth), field("refresh_interval_secs", &AppConfig::refresh_interval_secs),
           field("auto_fetch", &AppConfig::auto_fetch),
           field("auto_fetch_interval_secs", &AppConfig::auto_fetch_interval_secs).defaulted(),
           field("theme", &AppConfig::theme), field("gitlab_hosts", &AppConfig::gitlab_hosts).defaulted(),
           field("gitlab_tokens", &AppConfig::gitlab_tokens).defaulted(),
           field("github_token", &AppConfig::github_token).defaulted(),
           field("first_run_dismissed", &AppConfig::first_run_dismissed).defaulted(),
           field("forge_hosts", &AppConfig::forge_hosts).defaulted(), field("themes", &AppConfig::themes).defaulted(),
           field("telemetry_enabled", &AppConfig::telemetry_enabled).defaulted(),
           field("telemetry_installation_id", &AppConfig::telemetry_installation_id).defaulted())

// The host of the public GitHub service, which older files named only through github_token.
inline constexpr std::string_view kGithubPublicHost = "github.com";

// <roaming>/orvane/config.toml; nothing is created or checked. Fails with "could not resolve
// OS config dir" when there is no roaming folder.
Result<std::filesystem::path> app_config_path();

// A brand-new configuration with a fresh installation identifier.
AppConfig app_config_new();

// Reads the file (creating it with a new configuration when missing), completes older files
// (forge hosts from the older forge settings, a missing installation identifier) and fills in
// the tokens kept in the vault. A file that does not parse fails every load and stays as it is.
Result<AppConfig> app_config_load();

// Writes the record as it stands, tokens into the vault and everything else into the file.
// A file that could not be read is kept beside it as config.toml.unreadable first. A token the
// vault does not take does not stop the rest: the file is written, and the error that follows
// names the token and why (never its value).
Result<void> app_config_save(const AppConfig& config);

// Load, change, save under one process-wide lock, so that two changes never lose one another.
// `change` returns false when it changed nothing and nothing needs to be written.
Result<AppConfig> app_config_update(const std::function<Result<bool>(AppConfig&)>& change);

// The file's text and its record, without tokens from the vault, migration or saving.
Result<AppConfig> app_config_decode(std::string_view toml_text);
// The file's text for a record: every key but the token keys, in declaration order.
Result<std::string> app_config_encode(const AppConfig& config);

// Moves the older forge settings into forge_hosts when forge_hosts is empty; true when it ran.
bool app_config_migrate_forge_hosts(AppConfig& config);

// A new version-4 UUID in its hyphenated lower-case form.
std::string new_installation_id();

} // namespace orv::config
