#include "git/credential_vault.hpp"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <openssl/evp.h>

#include "core/folders.hpp"
#include "core/hex.hpp"
#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"
#include "core/url.hpp"
#include "git/runner.hpp"
#include "git/vault_lock.hpp"

ORV_LOG_TARGET("orvane_lib::git::credential_vault")

namespace orv::git {
namespace {

namespace fs = std::filesystem;

// The encrypting helper of this operating system's credential store, and the one used when
// configuration names none that qualifies.
constexpr std::string_view kEncryptedHelper = "libsecret";
constexpr std::string_view kHelperPrefix = "git-credential-";
constexpr std::string_view kVaultService = "orvane";

std::string with_hint(std::string message) { return message + " " + std::string(kCredentialHint); }

// ": <stderr>." or ".", as the failure messages quote git.
std::string detail(std::string_view err) {
    const std::string decoded = text::from_utf8_lossy(err);
    auto trimmed = text::trim_unicode_ws(decoded);
    if (trimmed.empty()) return ".";
    return ": " + std::string(trimmed) + ".";
}

bool has_whitespace(std::string_view s) { return s.find_first_of(" \t\n\r\f\v") != std::string_view::npos; }

// A short git probe that can neither prompt nor open a dialog.
process::Options probe(std::vector<std::string> args, std::optional<std::string_view> repo_path) {
    process::Options o;
    o.argv = std::move(args);
    if (repo_path) {
        std::error_code ec;
        if (fs::is_directory(fs::path(*repo_path), ec)) o.cwd = fs::path(*repo_path);
    }
    o.env_set = {{"GIT_TERMINAL_PROMPT", "0"},
                 {"GCM_INTERACTIVE", "Never"},
                 {"GCM_GUI_PROMPT", "false"},
                 {"GIT_ASKPASS", ""},
                 {"SSH_ASKPASS", ""}};
    return o;
}

std::vector<std::string> output_lines(std::string_view out) {
    std::vector<std::string> lines;
    std::string decoded = text::from_utf8_lossy(out);
    std::string_view rest(decoded);
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    }
    return lines;
}

CredentialHelper fallback_helper() {
    return {std::string(kEncryptedHelper), CredentialHelper::Git{"credential-" + std::string(kEncryptedHelper)}};
}

// The configured helper values for the URL; empty when none is configured.
Result<std::vector<std::string>> configured_helpers(std::string_view url, std::optional<std::string_view> repo_path) {
    auto run = git_run_plain(probe({"config", "--get-urlmatch", "credential.helper", std::string(url)}, repo_path));
    if (!run)
        return fail(AppError::other(
            with_hint("ORV could not inspect the configured credential backend: " + run.error().payload() + ".")));
    if (run->exit_code == 1 && run->err.empty()) return std::vector<std::string>();
    if (run->exit_code != 0)
        return fail(
            AppError::other(with_hint("ORV could not inspect the configured credential backend" + detail(run->err))));
    return output_lines(run->out);
}

// The helper the program ships, built beside its executable (the test binaries get a copy
// beside them too). None when the running executable cannot be read or its folder holds
// whitespace: git runs an absolute helper path through the shell, which would split it.
std::optional<fs::path> shipped_helper(std::string_view subcommand) {
    std::error_code ec;
    const auto exe = folders::program_path();
    if (!exe) {
        lg().debug("the running executable is unknown ({}); no shipped credential helper", exe.error().display());
        return std::nullopt;
    }
    const fs::path helper = exe->parent_path() / ("git-" + std::string(subcommand));
    if (!fs::is_regular_file(helper, ec)) return std::nullopt;
    if (has_whitespace(helper.string())) {
        lg().debug("the shipped credential helper {} is not used: its path holds whitespace", helper.string());
        return std::nullopt;
    }
    return helper;
}

// Files whose presence proves that git can start the helper.
Result<std::vector<fs::path>> helper_candidates(const CredentialHelper& helper,
                                                std::optional<std::string_view> repo_path) {
    std::vector<fs::path> out;
    if (const auto* program = std::get_if<CredentialHelper::Program>(&helper.launch)) {
        out.push_back(program->path);
        return out;
    }
    if (const auto* command = std::get_if<CredentialHelper::Command>(&helper.launch)) {
        out.push_back(fs::absolute(command->program));
        return out;
    }
    const auto& sub = std::get<CredentialHelper::Git>(helper.launch).subcommand;

    auto run = git_run_plain(probe({"--exec-path"}, repo_path));
    if (!run)
        return fail(AppError::other(
            with_hint("ORV could not locate Git's native credential support: " + run.error().payload() + ".")));
    if (!run->success())
        return fail(
            AppError::other(with_hint("ORV could not locate Git's native credential support" + detail(run->err))));
    const std::string decoded = text::from_utf8_lossy(run->out);
    auto exec_dir = text::trim_unicode_ws(decoded);
    if (exec_dir.empty()) return fail(AppError::other(with_hint("Git returned an empty credential support path.")));

    const std::string file = "git-" + sub;
    const fs::path dir(exec_dir);
    out.push_back(dir / file);
    if (dir.has_parent_path() && dir.parent_path().has_parent_path())
        out.push_back(dir.parent_path().parent_path() / "bin" / file);
    if (const char* path = std::getenv("PATH"))
        for (auto entry : text::split(path, ':'))
            if (!entry.empty()) out.push_back(fs::path(entry) / file);
    return out;
}

std::string scope_digest(std::string_view scope) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(scope.data(), scope.size(), md, &len, EVP_sha256(), nullptr);
    return hex::encode(md, 12);
}

} // namespace

tl::expected<CredentialHelper, std::string> git_credential_helper_classify(std::string_view raw) {
    std::string_view t = text::trim_unicode_ws(raw);
    while (!t.empty() && (t.front() == '"' || t.front() == '\''))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == '"' || t.back() == '\''))
        t.remove_suffix(1);
    if (t.empty()) return tl::unexpected(std::string("no credential backend named"));

    std::string_view file = t.substr(t.rfind('/') == std::string_view::npos ? 0 : t.rfind('/') + 1);
    if (text::ends_with(file, ".exe")) file.remove_suffix(4);
    std::string name = text::ascii_lower(file);
    if (name.size() > kHelperPrefix.size() - 1 && text::starts_with(name, kHelperPrefix))
        name.erase(0, kHelperPrefix.size());
    const std::string lower_text = text::ascii_lower(t);

    if (name == "store" || text::starts_with(lower_text, "store "))
        return tl::unexpected(std::string("plain-text store"));
    if (name == "cache" || text::starts_with(lower_text, "cache ")) return tl::unexpected(std::string("memory cache"));
    if (t.front() == '!') return tl::unexpected(std::string("shell command"));
    if (has_whitespace(t)) return tl::unexpected(std::string("helper with arguments"));
    if (name != kEncryptedHelper) return tl::unexpected(std::string("not an encrypted credential store"));

    if (t.front() == '/') return CredentialHelper{std::string(t), CredentialHelper::Program{fs::path(t)}};
    return CredentialHelper{std::string(t), CredentialHelper::Git{"credential-" + name}};
}

Result<CredentialHelper> git_credential_helper_inspect(std::string_view url,
                                                       std::optional<std::string_view> repo_path) {
    auto values = ORV_TRY(configured_helpers(url, repo_path));
    std::optional<CredentialHelper> chosen;
    for (const auto& value : values) {
        auto helper = git_credential_helper_classify(value);
        if (helper)
            chosen = std::move(*helper);
        else
            lg().debug("credential helper '{}' refused ({}); it is never used", value, helper.error());
    }
    if (!chosen) chosen = fallback_helper();

    // The program's own build of the helper comes first. git would not find it by name, so
    // the record names its file, which the runner then passes to git as the helper.
    if (const auto* sub = std::get_if<CredentialHelper::Git>(&chosen->launch))
        if (auto own = shipped_helper(sub->subcommand))
            return CredentialHelper{chosen->label, CredentialHelper::Program{std::move(*own)}};

    auto candidates = ORV_TRY(helper_candidates(*chosen, repo_path));
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return *chosen;
    }
    return fail(
        AppError::other(with_hint("ORV could not locate the encrypted credential backend '" + chosen->label + "'.")));
}

std::string git_credential_helper_config_value(const CredentialHelper& helper) {
    // git starts `git credential-<name>` for a bare name, so a value written as
    // git-credential-libsecret or LIBSECRET is passed on as the name git can find.
    if (const auto* sub = std::get_if<CredentialHelper::Git>(&helper.launch))
        return sub->subcommand.substr(std::string_view("credential-").size());
    if (const auto* program = std::get_if<CredentialHelper::Program>(&helper.launch)) return program->path.string();
    return helper.label;
}

Result<std::string> git_credential_input(std::string_view url, std::string_view username,
                                         std::optional<std::string_view> secret) {
    auto has_break = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (has_break(username) || (secret && has_break(*secret)))
        return fail(AppError::invalid("credential fields cannot contain line breaks"));
    std::string error;
    auto parsed = url::parse_url(url, &error);
    if (!parsed) return fail(AppError::invalid("credential URL is invalid: " + error));
    if (!parsed->host) return fail(AppError::invalid("credential URL must include a host"));

    std::string req = "protocol=" + parsed->scheme + "\nhost=" + parsed->host_port() + "\n";
    std::string_view path(parsed->path);
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (!path.empty()) req += "path=" + std::string(path) + "\n";
    req += "username=" + std::string(username) + "\n";
    if (secret) req += "password=" + std::string(*secret) + "\n";
    req += "\n";
    return req;
}

Result<void> credential_vault_store(std::string_view key, std::string_view username, std::string_view secret) {
    if (secret.empty()) return fail(AppError::invalid("credential secret is empty"));
    auto helper = ORV_TRY(git_credential_helper_inspect(key));
    auto request = ORV_TRY(git_credential_input(key, username, secret));
    auto out = ORV_TRY(git_credential_helper_spawn(helper, "store", request));
    if (out.exit_code != 0) {
        lg().warn("credential helper '{}' failed to store (exit {})", helper.label, out.exit_code);
        return fail(AppError::other(with_hint("The encrypted credential backend could not save this secret.")));
    }
    return {};
}

Result<void> credential_vault_erase(std::string_view key, std::string_view service) {
    auto helper = ORV_TRY(git_credential_helper_inspect(key));
    auto request = ORV_TRY(git_credential_input(key, service));
    auto out = ORV_TRY(git_credential_helper_spawn(helper, "erase", request));
    if (out.exit_code != 0) {
        lg().warn("credential helper '{}' failed to erase (exit {})", helper.label, out.exit_code);
        return fail(AppError::other(with_hint("The encrypted credential backend could not remove this secret.")));
    }
    return {};
}

std::string credential_vault_scoped_key(std::string_view name, std::optional<std::string_view> scope) {
    if (!scope || text::trim_unicode_ws(*scope).empty()) return "orv-sec://vault/" + std::string(name);
    return "orv-sec://vault/" + std::string(name) + "/" + scope_digest(*scope);
}

Result<std::optional<std::string>> vault_get_secret(std::string_view name, std::optional<std::string_view> scope) {
    if (!vault_idle_lock_check()) return fail(AppError::other("vault is locked"));
    auto found = ORV_TRY(git_credential_fill(credential_vault_scoped_key(name, scope), kVaultService));
    if (!found) return std::optional<std::string>();
    vault_record_activity();
    return std::optional<std::string>(std::move(found->password));
}

Result<bool> credential_vault_has(std::string_view name, std::optional<std::string_view> scope) {
    auto found = ORV_TRY(git_credential_fill(credential_vault_scoped_key(name, scope), kVaultService));
    return found && !found->password.empty();
}

} // namespace orv::git
