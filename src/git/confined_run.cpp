#include "git/confined_run.hpp"

#include <map>

#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"

ORV_LOG_TARGET("orvane_lib::git::confined_run")

namespace orv::git {
namespace {

// Keys whose value is a program git (or Git LFS) starts, and that only matter when set.
constexpr std::string_view kProgramKeys =
    R"(^(diff\.external|diff\..+\.(command|textconv)|filter\..+\.(clean|smudge|process)|merge\..+\.driver)"
    R"(|submodule\..+\.update|trailer\..+\.(command|cmd)|interactive\.difffilter|core\.alternaterefscommand)"
    R"(|gpg\.ssh\.defaultkeycommand|lfs\.customtransfer\..+\.path|lfs\.extension\..+\.(clean|smudge))$)";

// Always set. An empty credential.helper drops every helper configured before it (the runner
// adds its verified helper after this for network commands); the hooks path leads nowhere;
// the pager and the signing programs are the standard ones, whatever the repository names.
const std::vector<GitSetting>& fixed_settings() {
    static const std::vector<GitSetting> s = {
        {"core.hookspath", "/dev/null"},
        {"core.fsmonitor", "false"},
        {"core.sshcommand", "ssh"},
        {"core.pager", "cat"},
        {"core.askpass", ""},
        {"credential.helper", ""},
        {"gpg.program", "gpg"},
        {"gpg.openpgp.program", "gpg"},
        {"gpg.x509.program", "gpgsm"},
        {"gpg.ssh.program", "ssh-keygen"},
        // format-patch writes its files here; the console's own folder is the working tree.
        {"format.outputdirectory", "."},
    };
    return s;
}

bool lfs_filter(const std::string& key, const std::string& value) {
    return (key == "filter.lfs.clean" && value == "git-lfs clean -- %f") ||
           (key == "filter.lfs.smudge" && value == "git-lfs smudge -- %f") ||
           (key == "filter.lfs.process" && value == "git-lfs filter-process");
}

// What a set program key becomes. An empty command is one git skips (filters) or fails on
// without starting anything (external diff, merge driver, trailer command); a textconv driver
// becomes "cat", which shows the file as it is instead of failing every diff of it.
std::optional<std::string> neutral_value(const std::string& key, const std::string& value) {
    if (key.starts_with("submodule.")) {
        // Only "!command" runs a program; checkout, rebase, merge and none are git's own.
        if (!value.starts_with('!')) return std::nullopt;
        return "none";
    }
    if (lfs_filter(key, value)) return std::nullopt;
    if (key.ends_with(".textconv")) return "cat";
    if (key == "gpg.ssh.defaultkeycommand") return "false";
    return "";
}

// `git config --null --get-regexp` output: "key\nvalue\0", or "key\0" for a key without value.
std::vector<GitSetting> parse_listing(std::string_view out) {
    std::vector<GitSetting> entries;
    for (auto entry : text::split(out, '\0')) {
        if (entry.empty()) continue;
        auto nl = entry.find('\n');
        if (nl == std::string_view::npos)
            entries.push_back({std::string(entry), ""});
        else
            entries.push_back({std::string(entry.substr(0, nl)), std::string(entry.substr(nl + 1))});
    }
    return entries;
}

Result<std::vector<GitSetting>> configured_program_keys(std::string_view repo_path) {
    process::Options o;
    o.argv = {"config", "--null", "--get-regexp", std::string(kProgramKeys)};
    o.cwd = std::string(repo_path);
    o.env_remove = {"GIT_CONFIG_PARAMETERS"};
    git_runner_safe_directory_env(o);
    o.stdout_cap = SIZE_MAX;
    auto run = ORV_TRY(git_run_plain(std::move(o)));
    // 1: no key matched.
    if (run.exit_code == 1) return std::vector<GitSetting>{};
    if (run.exit_code != 0)
        return fail(AppError::other("cannot read git's configuration: " +
                                    std::string(text::trim_unicode_ws(text::from_utf8_lossy(run.err)))));
    return parse_listing(run.out);
}

} // namespace

std::vector<GitSetting> git_confined_settings(const std::vector<GitSetting>& configured) {
    std::vector<GitSetting> out = fixed_settings();
    // The last value of a key is the one git uses.
    std::map<std::string, std::string> last;
    for (const auto& c : configured)
        last[c.key] = c.value;
    for (const auto& [key, value] : last)
        if (auto v = neutral_value(key, value)) out.push_back({key, *v});
    return out;
}

GitEnv git_confined_env(const std::vector<GitSetting>& settings) {
    std::string params;
    for (const auto& s : settings) {
        if (!params.empty()) params += ' ';
        params += text::sh_single_quoted(s.key) + "=" + text::sh_single_quoted(s.value);
    }
    return {
        {"GIT_CONFIG_PARAMETERS", params},
        // Decides alone which transports run, whatever protocol.* says: no ext:: (a command
        // line), no remote helpers of other names, and no local repositories either, since
        // git runs receive-pack and upload-pack there without these settings, and a pushed-to
        // repository's hooks would run.
        {"GIT_ALLOW_PROTOCOL", "http:https:ssh:git"},
        // core.gitProxy takes the first matching entry, so no later setting can overrule it;
        // the variable, even empty, is read instead of it.
        {"GIT_PROXY_COMMAND", ""},
        {"GIT_PAGER", "cat"},
    };
}

Result<GitCliOutput> git_run_cli_confined(std::string_view repo_path, const std::vector<std::string>& args) {
    auto configured = ORV_TRY(configured_program_keys(repo_path));
    if (!configured.empty()) lg().debug("{} program keys of {} overridden", configured.size(), repo_path);
    return git_run_cli(repo_path, args, git_confined_env(git_confined_settings(configured)));
}

} // namespace orv::git
