#pragma once
// Runs a git credential helper for one action of the credential-helper protocol, and reads a
// credential from a helper's answer. Which helper to use, and the request text, come from the
// credential vault (git/credential_vault.hpp). Blocking: callers run these on the blocking pool.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error.hpp"

namespace orv::git {

struct CredentialHelper {
    // `git <subcommand>`, e.g. git credential-libsecret.
    struct Git {
        std::string subcommand;
    };
    // A program at a path, with no arguments of its own.
    struct Program {
        std::filesystem::path path;
    };
    // A program with its own arguments.
    struct Command {
        std::string program;
        std::vector<std::string> args;
    };

    std::string label;
    std::variant<Git, Program, Command> launch;
};

struct CredentialHelperOutput {
    int exit_code = 0; // -1 when a signal ended the helper
    std::string out;   // raw standard output
    std::string err;   // raw standard error
};

struct Credential {
    std::string username;
    std::string password;
};

// The command line for `action` ("get", "store", "erase"), which always comes last.
std::vector<std::string> credential_helper_argv(const CredentialHelper& helper, std::string_view action);

// Runs the helper once, `request` on its standard input. A non-zero exit is a result, not an
// error; the caller judges it.
Result<CredentialHelperOutput> git_credential_helper_spawn(const CredentialHelper& helper, std::string_view action,
                                                           std::string_view request);

// The credential in a helper's answer to "get": a password line is required; the user name
// falls back to `username` when the helper printed none.
std::optional<Credential> parse_credential_output(std::string_view out, std::string_view username);

// Reads one credential with an already chosen helper and request text (from the git layer's
// helper inspection and request builder). Nothing stored, or a helper that fails to find it,
// gives no credential.
Result<std::optional<Credential>> git_credential_fill_with(const CredentialHelper& helper, std::string_view request,
                                                           std::string_view username);

// The "get" exchange for a key URL: the helper git's configuration trusts for it, a request
// without password. Nothing stored gives no credential; an unusable helper is an error.
Result<std::optional<Credential>> git_credential_fill(std::string_view url, std::string_view username);

} // namespace orv::git
