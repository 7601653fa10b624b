#pragma once
// Forge tokens of the application configuration, kept in the credential vault (user name
// "orvane-forge", one key URL per token slot) instead of config.toml. A small index beside the
// file (config-vault.json, no secrets) says which slots hold a token, so that a load asks the
// vault only for tokens that exist and a token the record dropped never comes back.

#include <filesystem>
#include <map>
#include <string>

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

// Stores every token of the record in the vault and writes the new index. Nothing is written
// when a token cannot be stored, so that no token is lost.
Result<TokenCleanup> config_tokens_store(const AppConfig& config, const std::filesystem::path& config_file);

// Erases the vault entries of slots the saved record no longer holds; failures are logged.
void config_tokens_cleanup(const TokenCleanup& cleanup);

} // namespace orv::config
