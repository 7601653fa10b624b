#pragma once
// The credential vault: every secret lives in the operating system's encrypted credential store,
// reached only through git credential helpers. Which helper is trusted for a URL is decided
// again for every operation: the last configured encrypted helper of this system (libsecret),
// else libsecret itself; plain-text stores, caches, shell commands and helpers with arguments
// are never run. Blocking: callers run these on the blocking pool.

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "git/credential_helper.hpp"

namespace orv::git {

// The remedy that ends most credential messages.
inline constexpr std::string_view kCredentialHint =
    "Configure Git Credential Manager on Windows, osxkeychain on macOS, or libsecret on Linux, then retry. "
    "Local repository browsing remains available.";

// One configured `credential.helper` value: the accepted helper (its label is the value as
// written, without surrounding whitespace and quotes), or why it is refused.
tl::expected<CredentialHelper, std::string> git_credential_helper_classify(std::string_view text);

// The verified helper for `url`, read from git's configuration as seen from `repo_path` (the
// program's own folder when absent or not a folder). Runs `git config --get-urlmatch` and
// `git --exec-path`. libsecret is the build the program ships beside its executable when there
// is one (then in the form of a path to that file), else the one git finds itself.
Result<CredentialHelper> git_credential_helper_inspect(std::string_view url,
                                                       std::optional<std::string_view> repo_path = std::nullopt);

// What `credential.helper=` must name so that git starts exactly this helper: the short name
// or the file's path.
std::string git_credential_helper_config_value(const CredentialHelper& helper);

// The credential-helper request for `url`: protocol, host, path, username and, when given, the
// password lines, then the empty line that ends it.
Result<std::string> git_credential_input(std::string_view url, std::string_view username,
                                         std::optional<std::string_view> secret = std::nullopt);

// Saves `secret` under the key URL and username.
Result<void> credential_vault_store(std::string_view key, std::string_view username, std::string_view secret);

// Removes whatever is stored under the key URL and service; succeeds when nothing was there.
Result<void> credential_vault_erase(std::string_view key, std::string_view service);

// "orv-sec://vault/<name>", or "orv-sec://vault/<name>/<24 hex digits of SHA-256(scope)>" when
// the scope is not blank.
std::string credential_vault_scoped_key(std::string_view name, std::optional<std::string_view> scope = std::nullopt);

// An application secret (service "orvane"); nothing when none is stored. Refused while the
// vault is idle-locked; a successful read counts as vault activity.
Result<std::optional<std::string>> vault_get_secret(std::string_view name,
                                                    std::optional<std::string_view> scope = std::nullopt);

// Whether an application secret with a non-empty password is stored. Helper problems are
// errors, not "absent".
Result<bool> credential_vault_has(std::string_view name, std::optional<std::string_view> scope = std::nullopt);

} // namespace orv::git
