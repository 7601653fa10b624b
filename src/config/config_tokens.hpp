#pragma once
// Forge tokens of the application configuration, kept in the credential vault (user name
// "orvane-forge", one key URL per token slot) instead of config.toml. A small index beside the
// file (config-vault.json, no secrets) says which slots hold a token, so that a load asks the
// vault only for tokens that exist and a token the record dropped never comes back.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/app_config.hpp"
#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::config {

enum class TokenPlace : std::uint8_t { Vault, Empty };
ORV_ENUM(TokenPlace, {TokenPlace::Vault, "vault"}, {TokenPlace::Empty, "empty"})

struct TokenSlot {
    std::string key; // the vault's key URL
    TokenPlace place = TokenPlace::Vault;
};
ORV_RECORD(TokenSlot, field("key", &TokenSlot::key), field("place", &TokenSlot::place))

struct TokenIndex {
    std::map<std::string, TokenSlot> slots; // by slot name ("github_token", "gitlab_tokens/<host>", ...)
};
ORV_RECORD(TokenIndex, field("slots", &TokenIndex::slots).defaulted())

// The record with every token field emptied.
AppConfig config_without_tokens(const AppConfig& config);

// Whether the record holds any token value (an older file that kept them in the clear).
bool config_holds_tokens(const AppConfig& config);

// Fills the token fields the file left empty with the vault's tokens of the indexed slots.
// A vault that cannot be read fails the load rather than hand out a record without its tokens.
Result<void> config_tokens_fill(AppConfig& config, const std::filesystem::path& config_file);

// The slots a save replaced, erased from the vault once the file is written.
struct TokenCleanup {
    TokenIndex before;
    TokenIndex after;
};

// A token the vault did not take: which one (host and kind, or the older setting's key; never
// the value) and why.
struct TokenFailure {
    std::string what;
    std::string reason;
};

// What a save did with the record's tokens.
struct TokenSave {
    TokenCleanup cleanup;
    // The record as the file is to hold it: without tokens, but for a token the vault did not
    // take whose value the file being replaced already held in the clear (an older file), which
    // stays there rather than be lost.
    AppConfig file_record;
    std::vector<TokenFailure> failures;
    // The non-empty token values the vault took.
    std::vector<std::string> stored;
};

// Stores every token of the record in the vault and writes the new index. A token the vault
// does not take leaves its place as it was: its former vault entry stays indexed (and is not
// erased), and a value an older file held in the clear stays in the file. The rest is saved.
Result<TokenSave> config_tokens_store(const AppConfig& config, const std::filesystem::path& config_file);

// Nothing when every token was stored; else an error naming each token the vault did not take
// and why, for a save that wrote everything else.
Result<void> config_tokens_outcome(const TokenSave& save);

// Empties every quoted value of a kept damaged copy of the file (config.toml.unreadable, ...)
// that is one of the `stored` tokens: once the vault holds a token, no clear copy of it stays.
void config_tokens_scrub_kept(const std::filesystem::path& config_file, const std::vector<std::string>& stored);

// Erases the vault entries of slots the saved record no longer holds; failures are logged.
void config_tokens_cleanup(const TokenCleanup& cleanup);

} // namespace orv::config
