#pragma once
// The user names git's global configuration keeps for credential URLs (credential.<url>.username),
// and the runner of `git config --global` they are read and removed with.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::config {

struct GitConfigOutput {
    std::optional<int> exit_code;
    std::string out; // raw bytes
    std::string err;
};

// Runs `git config --global <args...>` in the current folder with the program's environment.
// A non-zero exit is a result; only a git that cannot start fails ("git config failed to
// start: <reason>").
Result<GitConfigOutput> git_config_global_run(const std::vector<std::string>& args);

struct GitCredentialEntry {
    std::string url;
    std::string username;
};
ORV_RECORD(GitCredentialEntry, field("url", &GitCredentialEntry::url), field("username", &GitCredentialEntry::username))

// The entries of git's global configuration, sorted by lower-cased URL (stably).
Result<std::vector<GitCredentialEntry>> git_credential_usernames_list();

// The entries in `git config --get-regexp` output, in the output's order.
std::vector<GitCredentialEntry> parse_credential_usernames(std::string_view output);

// Erases the vault's secret for the trimmed URL and user name, then unsets the configuration key
// (whose outcome does not matter). A blank URL fails with "URL required".
Result<void> git_credential_username_remove(std::string_view url, std::string_view username);

} // namespace orv::config
