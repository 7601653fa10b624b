#pragma once
// The integration settings (integrations.json in the configuration folder: which knowledge and
// observability providers are on, secret-manager locators, deployment bindings, a registry
// answer cache) and the records of the integration registry (integrations.toml).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::config {

struct Int2Settings {
    std::map<std::string, bool> knowledge_enabled;
    std::map<std::string, std::string> secrets_provider_locators;
    std::map<std::string, bool> observability_enabled;
    std::map<std::string, std::map<std::string, std::string>> deploy_bindings;
    std::map<std::string, std::map<std::string, std::string>> registry_cache;
};
ORV_RECORD(Int2Settings, field("knowledge_enabled", &Int2Settings::knowledge_enabled).defaulted(),
           field("secrets_provider_locators", &Int2Settings::secrets_provider_locators).defaulted(),
           field("observability_enabled", &Int2Settings::observability_enabled).defaulted(),
           field("deploy_bindings", &Int2Settings::deploy_bindings).defaulted(),
           field("registry_cache", &Int2Settings::registry_cache).defaulted())

struct Integration {
    std::string id;
    std::string category;
    std::string provider;
    std::string display_label;
    std::optional<std::string> base_url;
    std::optional<std::string> workspace;
    std::optional<std::string> project_id;
    std::optional<std::string> channel;
    std::optional<std::string> user_handle;
    std::optional<std::string> note;
    std::map<std::string, std::string> extras;
    std::int64_t created_at = 0;
};
ORV_RECORD(Integration, field("id", &Integration::id), field("category", &Integration::category),
           field("provider", &Integration::provider), field("display_label", &Integration::display_label),
           field("base_url", &Integration::base_url).defaulted(),
           field("workspace", &Integration::workspace).defaulted(),
           field("project_id", &Integration::project_id).defaulted(),
           field("channel", &Integration::channel).defaulted(),
           field("user_handle", &Integration::user_handle).defaulted(), field("note", &Integration::note).defaulted(),
           field("extras", &Integration::extras).defaulted(), field("created_at", &Integration::created_at))

struct IntegrationsConfig {
    std::vector<Integration> integrations;
    std::map<std::string, std::string> default_per_category;
};
ORV_RECORD(IntegrationsConfig, field("integrations", &IntegrationsConfig::integrations).defaulted(),
           field("default_per_category", &IntegrationsConfig::default_per_category).defaulted())

// <roaming>/orvane/integrations.json, the folder created; "no config dir on this OS" without one.
Result<std::filesystem::path> int2_settings_path();

// A missing or blank file gives the defaults; an unreadable one is an I/O error and one that does
// not decode "integrations.json parse: <message>" (it is never replaced by defaults).
Result<Int2Settings> int2_settings_read();

// Writes the settings indented by two spaces, without a final line feed.
Result<void> int2_settings_write(const Int2Settings& settings);

// The changes of the integration commands: each loads, changes one entry, saves and answers the
// whole new settings.
Result<Int2Settings> int2_set_knowledge_enabled(std::string_view provider, bool enabled);
Result<Int2Settings> int2_set_observability_enabled(std::string_view provider, bool enabled);
// A blank locator removes the provider's entry; any other is stored untrimmed.
Result<Int2Settings> int2_set_secrets_locator(std::string_view provider, std::string_view locator);
// A blank project removes the repository's binding (and the provider's map once empty).
Result<Int2Settings> int2_bind_deploy(std::string_view provider, std::string_view repo_path, std::string_view project);
Result<Int2Settings> int2_record_registry_answer(std::string_view outer, std::string_view inner, std::string_view text);

// The `integrations` array of integrations.toml, in order; the first entry that fails to decode
// fails the whole list.
Result<std::vector<Integration>> integrations_from_toml(std::string_view text);

} // namespace orv::config
