#include "git/credential_helper.hpp"

#include <chrono>
#include <type_traits>

#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"
#include "git/credential_vault.hpp"
#include "git/runner.hpp"

ORV_LOG_TARGET("orvane_lib::git::credential_helper")

namespace orv::git {
namespace {

// The environment keeps git and the credential manager from prompting; this bounds a helper
// that hangs anyway, so it cannot hold a blocking-pool thread for good. Generous, because an
// operating-system keyring may ask the user to unlock it.
constexpr std::chrono::seconds kHelperTimeout{300};

std::string start_error(const CredentialHelper& helper, const AppError& cause) {
    return "ORV could not start the encrypted credential backend '" + helper.label + "': " + cause.payload() +
           ". Configure Git Credential Manager on Windows, osxkeychain on macOS, or libsecret on Linux, then retry. "
           "Local repository browsing remains available.";
}

std::string incomplete_error(std::string_view cause) {
    return "ORV could not complete the encrypted credential operation: " + std::string(cause);
}

} // namespace

std::vector<std::string> credential_helper_argv(const CredentialHelper& helper, std::string_view action) {
    std::vector<std::string> argv;
    std::visit(
        [&](const auto& form) {
            using T = std::decay_t<decltype(form)>;
            if constexpr (std::is_same_v<T, CredentialHelper::Git>) {
                argv = {"git", form.subcommand};
            } else if constexpr (std::is_same_v<T, CredentialHelper::Program>) {
                argv = {form.path.string()};
            } else {
                argv.push_back(form.program);
                argv.insert(argv.end(), form.args.begin(), form.args.end());
            }
        },
        helper.launch);
    argv.emplace_back(action);
    return argv;
}

Result<CredentialHelperOutput> git_credential_helper_spawn(const CredentialHelper& helper, std::string_view action,
                                                           std::string_view request) {
    process::Options opts;
    opts.argv = credential_helper_argv(helper, action);
    opts.env_set = {{"GIT_TERMINAL_PROMPT", "0"}, {"GCM_INTERACTIVE", "Never"}, {"GCM_GUI_PROMPT", "false"}};
    opts.stdin_data = std::string(request);
    opts.timeout = kHelperTimeout;

    // `git credential-<name>` starts through the git runner like every other git.
    const bool through_git = std::holds_alternative<CredentialHelper::Git>(helper.launch);
    if (through_git) opts.argv.erase(opts.argv.begin());
    auto run = through_git ? git_run_plain_staged(std::move(opts)) : process::run_staged(opts);
    if (!run) {
        auto& e = run.error();
        switch (e.stage) {
        case process::Stage::Start:
            return fail(AppError::other(start_error(helper, e.error)));
        case process::Stage::Input:
            return fail(std::move(e.error));
        case process::Stage::Collect:
            return fail(AppError::other(incomplete_error(e.error.payload())));
        }
    }
    if (run->timed_out) {
        lg().warn("credential helper '{}' ({}) did not finish within {} s", helper.label, action,
                  kHelperTimeout.count());
        return fail(AppError::other(incomplete_error("the credential helper did not finish within " +
                                                     std::to_string(kHelperTimeout.count()) + " seconds")));
    }
    CredentialHelperOutput out;
    out.exit_code = run->exit_code.value_or(-1);
    out.out = std::move(run->out);
    out.err = std::move(run->err);
    return out;
}

std::optional<Credential> parse_credential_output(std::string_view out, std::string_view username) {
    std::string decoded = text::from_utf8_lossy(out);
    std::optional<std::string> found_user;
    std::optional<std::string> password;
    std::string_view rest(decoded);
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r' && nl != std::string_view::npos) line.remove_suffix(1);
        if (line.size() <= 8) continue;
        if (text::starts_with(line, "username=")) {
            found_user = std::string(text::trim_unicode_ws(line.substr(9)));
        } else if (text::starts_with(line, "password=")) {
            auto value = text::trim_unicode_ws(line.substr(9));
            if (!value.empty()) password = std::string(value);
        }
    }
    if (!password) return std::nullopt;
    return Credential{found_user ? std::move(*found_user) : std::string(username), std::move(*password)};
}

Result<std::optional<Credential>> git_credential_fill_with(const CredentialHelper& helper, std::string_view request,
                                                           std::string_view username) {
    auto out = ORV_TRY(git_credential_helper_spawn(helper, "get", request));
    if (out.exit_code != 0) {
        lg().debug("credential helper '{}' found nothing (exit {})", helper.label, out.exit_code);
        return std::optional<Credential>();
    }
    return parse_credential_output(out.out, username);
}

Result<std::optional<Credential>> git_credential_fill(std::string_view url, std::string_view username) {
    auto helper = ORV_TRY(git_credential_helper_inspect(url));
    auto request = ORV_TRY(git_credential_input(url, username));
    return git_credential_fill_with(helper, request, username);
}

} // namespace orv::git
