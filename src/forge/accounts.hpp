#pragma once
// The forge account store: multiforge.toml in the configuration folder, with one in-memory
// copy of the last store read or written. Tokens never go into this file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::forge {

enum class ForgeHostKind : std::uint8_t { GitLab, GitHub, Gitea, Bitbucket, Custom };
ORV_ENUM(ForgeHostKind, {ForgeHostKind::GitLab, "gitlab"}, {ForgeHostKind::GitHub, "github"},
         {ForgeHostKind::Gitea, "gitea"}, {ForgeHostKind::Bitbucket, "bitbucket"}, {ForgeHostKind::Custom, "custom"});

struct ForgeAccount {
    std::string id;
    ForgeHostKind provider = ForgeHostKind::GitLab;
    std::string host;
    std::string username;
    std::string label;
    std::optional<std::string> note;
    std::optional<std::string> expires_at;
    bool oauth = false;
};
ORV_RECORD(ForgeAccount, field("id", &ForgeAccount::id), field("provider", &ForgeAccount::provider),
           field("host", &ForgeAccount::host), field("username", &ForgeAccount::username),
           field("label", &ForgeAccount::label), field("note", &ForgeAccount::note).defaulted(),
           field("expires_at", &ForgeAccount::expires_at).defaulted(),
           field("oauth", &ForgeAccount::oauth).defaulted());

struct RepoIdentity {
    std::string repo_path;
    std::string account_id;
};
ORV_RECORD(RepoIdentity, field("repo_path", &RepoIdentity::repo_path), field("account_id", &RepoIdentity::account_id));

struct MultiForgeConfig {
    std::vector<ForgeAccount> accounts;
    std::map<std::string, std::string> active_per_host;
    std::vector<RepoIdentity> repo_identities;
};
ORV_RECORD(MultiForgeConfig, field("accounts", &MultiForgeConfig::accounts).defaulted(),
           field("active_per_host", &MultiForgeConfig::active_per_host).defaulted(),
           field("repo_identities", &MultiForgeConfig::repo_identities).defaulted());

// multiforge.toml beside the application configuration file; the folder is not created.
Result<std::filesystem::path> multiforge_config_path();
// Reads the file afresh and makes it the in-memory copy: a missing file is the empty store,
// an invalid one fails with "multiforge.toml parse: " and leaves the copy as it was.
Result<MultiForgeConfig> multiforge_config_load();
// Writes the file, then makes the saved store the in-memory copy.
Result<void> multiforge_config_save(const MultiForgeConfig& config);
// The in-memory copy; empty before the first load.
MultiForgeConfig multiforge_config_cached();

} // namespace orv::forge
