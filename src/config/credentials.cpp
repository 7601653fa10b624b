#include "config/credentials.hpp"

#include <algorithm>

#include "config/text_rules.hpp"
#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"
#include "git/credential_vault.hpp"
#include "git/runner.hpp"

ORV_LOG_TARGET("orvane_lib::config::credentials")

namespace orv::config {
namespace {

constexpr std::string_view kKeyPrefix = "credential.";
constexpr std::string_view kKeySuffix = ".username";

bool is_ws(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

Result<GitConfigOutput> git_config_global_run(const std::vector<std::string>& args) {
    process::Options o;
    o.argv = {"config", "--global"};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    auto run = git::git_run_plain_staged(std::move(o));
    if (!run) return fail(AppError::other("git config failed to start: " + run.error().error.payload()));
    return GitConfigOutput{run->exit_code, std::move(run->out), std::move(run->err)};
}

std::vector<GitCredentialEntry> parse_credential_usernames(std::string_view output) {
    std::vector<GitCredentialEntry> out;
    std::string decoded = text::from_utf8_lossy(output);
    for (auto raw : text::split(decoded, '\n')) {
        auto line = text::trim_unicode_ws(raw);
        std::size_t ws = 0;
        while (ws < line.size() && !is_ws(static_cast<unsigned char>(line[ws])))
            ++ws;
        if (ws == line.size()) continue;
        auto key = line.substr(0, ws);
        if (key.size() <= kKeyPrefix.size() + kKeySuffix.size() || !text::starts_with(key, kKeyPrefix) ||
            !text::ends_with(key, kKeySuffix))
            continue;
        auto url = key.substr(kKeyPrefix.size(), key.size() - kKeyPrefix.size() - kKeySuffix.size());
        out.push_back({std::string(url), std::string(text::trim_unicode_ws(line.substr(ws)))});
    }
    return out;
}

Result<std::vector<GitCredentialEntry>> git_credential_usernames_list() {
    auto run = ORV_TRY(git_config_global_run({"--get-regexp", "^credential\\..+\\.username$"}));
    if (!run.exit_code || *run.exit_code != 0) return std::vector<GitCredentialEntry>();
    auto entries = parse_credential_usernames(run.out);
    std::stable_sort(entries.begin(), entries.end(), [](const GitCredentialEntry& a, const GitCredentialEntry& b) {
        return lower_unicode(a.url) < lower_unicode(b.url);
    });
    return entries;
}

Result<void> git_credential_username_remove(std::string_view url_in, std::string_view username_in) {
    const std::string url(text::trim_unicode_ws(url_in));
    if (url.empty()) return fail(AppError::invalid("URL required"));
    const std::string username(text::trim_unicode_ws(username_in));
    ORV_TRY(git::credential_vault_erase(url, username));
    auto unset = git_config_global_run({"--unset", std::string(kKeyPrefix) + url + std::string(kKeySuffix)});
    if (!unset)
        lg().warn("the credential user name of {} stays in git's configuration: {}", url, unset.error().display());
    return {};
}

} // namespace orv::config
