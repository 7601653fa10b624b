#include "git/runner.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/process.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/credential_vault.hpp"
#include "git/git.hpp"
#include "core/url.hpp"

ORV_LOG_TARGET("orvane_lib::git::runner")

namespace orv::git {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoopEditor = "#!/bin/sh\nexit 0\n";

struct NetworkCall {
    std::string subcommand;
    bool push = false;
    bool submodule_update = false;
};

std::optional<NetworkCall> network_call(const std::vector<std::string>& args) {
    std::size_t i = 0;
    while (i < args.size() && !args[i].empty() && args[i].front() == '-')
        ++i;
    if (i == args.size()) return std::nullopt;
    const std::string& sub = args[i];
    const std::string next = i + 1 < args.size() ? args[i + 1] : std::string();

    if (sub == "fetch" || sub == "pull" || sub == "push" || sub == "clone" || sub == "ls-remote")
        return NetworkCall{sub, sub == "push", false};
    if (sub == "lfs" && (next == "fetch" || next == "pull" || next == "push"))
        return NetworkCall{sub, next == "push", false};
    if (sub == "remote" && next == "update") return NetworkCall{sub, false, false};
    if (sub == "submodule" && (next == "add" || next == "update")) return NetworkCall{sub, false, next == "update"};
    return std::nullopt;
}

// The repository at or above `path`; nothing when there is none.
Repo discover(std::string_view path) {
    git_owner_validation_setup();
    auto repo = git_find_repo(path);
    if (!repo) {
        lg().debug("no repository found from {} for the credential overrides", path);
        return nullptr;
    }
    return std::move(*repo);
}

std::vector<std::string> submodule_urls(std::string_view repo_path, const std::vector<std::string>& args) {
    std::vector<std::string> selection;
    bool selecting = false;
    for (const auto& a : args) {
        if (selecting)
            selection.push_back(a);
        else if (a == "--")
            selecting = true;
    }
    Repo repo = discover(repo_path);
    if (!repo) return {};

    struct Walk {
        const std::vector<std::string>* selection;
        std::vector<std::string> urls;
    } walk{&selection, {}};
    auto visit = [](git_submodule* sm, const char* name, void* payload) -> int {
        auto* w = static_cast<Walk*>(payload);
        const char* path = git_submodule_path(sm);
        bool wanted = w->selection->empty();
        for (const auto& s : *w->selection)
            if ((name && s == name) || (path && s == path)) wanted = true;
        const char* url = git_submodule_url(sm);
        if (wanted && url && text::is_valid_utf8(url)) w->urls.emplace_back(url);
        return 0;
    };
    if (git_submodule_foreach(repo.get(), visit, &walk) < 0) {
        lg().debug("listing submodules for the credential overrides failed: {}", error_from(-1).payload());
        return {};
    }
    return std::move(walk.urls);
}

std::vector<std::string> remote_urls(std::string_view repo_path, const std::vector<std::string>& args, bool push) {
    for (const auto& a : args) {
        std::error_code ec;
        if (text::starts_with(a, "git@") || text::starts_with(a, "ssh://") || text::starts_with(a, "file://") ||
            (!a.empty() && fs::exists(fs::path(a), ec)))
            return {};
    }
    Repo repo = discover(repo_path);
    if (!repo) return {};
    git_strarray names{};
    if (git_remote_list(&names, repo.get()) < 0) {
        lg().debug("listing remotes for the credential overrides failed: {}", error_from(-1).payload());
        return {};
    }
    std::vector<std::string> all(names.strings, names.strings + names.count);
    git_strarray_dispose(&names);

    std::vector<std::string> chosen;
    bool every = false;
    for (const auto& a : args)
        every = every || a == "--all";
    if (every) {
        chosen = all;
    } else {
        for (const auto& name : all)
            for (const auto& a : args)
                if (a == name) {
                    chosen.push_back(name);
                    break;
                }
        if (chosen.empty()) {
            bool has_origin = false;
            for (const auto& name : all)
                has_origin = has_origin || name == "origin";
            chosen = has_origin ? std::vector<std::string>{"origin"} : all;
        }
    }

    std::vector<std::string> urls;
    for (const auto& name : chosen) {
        git_remote* raw = nullptr;
        if (git_remote_lookup(&raw, repo.get(), name.c_str()) < 0) continue;
        Remote remote(raw);
        const char* url =
            push && git_remote_pushurl(remote.get()) ? git_remote_pushurl(remote.get()) : git_remote_url(remote.get());
        urls.emplace_back(url ? url : "");
    }
    return urls;
}

// "scheme://host[:port]", the scope of git's per-URL credential settings.
std::string credential_scope(std::string_view url) {
    auto parsed = url::parse_url(url);
    return parsed->scheme + "://" + parsed->host_port();
}

} // namespace

bool is_http_remote_url(std::string_view text) {
    auto parsed = url::parse_url(text);
    return parsed && parsed->host && (parsed->scheme == "http" || parsed->scheme == "https");
}

Result<std::vector<std::string>> git_credential_helper_args(std::string_view repo_path,
                                                            const std::vector<std::string>& args) {
    auto call = network_call(args);
    if (!call) return args;

    std::vector<std::string> found;
    for (const auto& a : args)
        if (is_http_remote_url(a)) found.push_back(a);
    if (found.empty()) {
        if (call->submodule_update)
            found = submodule_urls(repo_path, args);
        else if (call->subcommand != "ls-remote" && call->subcommand != "clone")
            found = remote_urls(repo_path, args, call->push);
    }
    std::set<std::string> urls;
    for (auto& u : found)
        if (is_http_remote_url(u)) urls.insert(std::move(u));
    if (urls.empty()) return args;

    std::vector<std::string> helpers;
    for (const auto& url : urls) {
        auto helper = ORV_TRY(git_credential_helper_inspect(url, repo_path));
        helpers.push_back(git_credential_helper_config_value(helper));
    }

    std::vector<std::string> out = {"-c", "credential.helper=", "-c", "credential.helper=" + helpers.front()};
    std::size_t i = 0;
    for (const auto& url : urls) {
        const std::string key = "credential." + credential_scope(url);
        out.insert(out.end(),
                   {"-c", key + ".helper=", "-c", key + ".helper=" + helpers[i++], "-c", key + ".provider=generic"});
    }
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

void git_runner_safe_directory_env(process::Options& cmd) {
    if (!std::getenv("ORV_SMOKE_CAP_DIR")) return;
    cmd.env_set.insert(
        cmd.env_set.end(),
        {{"GIT_CONFIG_COUNT", "1"}, {"GIT_CONFIG_KEY_0", "safe.directory"}, {"GIT_CONFIG_VALUE_0", "*"}});
}

// The program's own data folder; without one, a folder only this user can enter, made fresh,
// never a name others could have prepared in the shared temporary folder.
fs::path git_script_folder() {
    if (auto root = folders::local_app_data()) return *root / "orvane";
    std::string tmpl = (fs::temp_directory_path() / "orvane-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) return tmpl;
    lg().warn("no private folder for the git helper scripts: {}", std::strerror(errno));
    return fs::temp_directory_path() / "orvane";
}

// Written atomically, so that a git started by another process of the program never runs a
// half-written script.
void git_write_script(const fs::path& file, std::string_view content) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) lg().warn("could not create the script folder {}: {}", file.parent_path().string(), ec.message());
    if (auto r = write_file_atomic(file, content, 0700); !r)
        lg().warn("could not write the script {}: {}", file.string(), r.error().display());
}

std::string git_noop_editor_path() {
    static std::once_flag once;
    static fs::path file;
    std::call_once(once, [] {
        file = git_script_folder() / "noop-editor.sh";
        git_write_script(file, kNoopEditor);
    });
    std::error_code ec;
    if (!fs::exists(file, ec)) git_write_script(file, kNoopEditor);
    return file.generic_string();
}

tl::expected<process::Output, process::RunError> git_run_plain_staged(process::Options opts) {
    opts.argv.insert(opts.argv.begin(), "git");
    return process::run_staged(opts);
}

Result<process::Output> git_run_plain(process::Options opts) {
    opts.argv.insert(opts.argv.begin(), "git");
    return process::run(opts);
}

Result<GitCliOutput> git_run_cli(std::string_view repo_path, const std::vector<std::string>& args, const GitEnv& env) {
    process::Options cmd;
    cmd.argv = ORV_TRY(git_credential_helper_args(repo_path, args));
    cmd.cwd = fs::path(repo_path);
    const std::string editor = git_noop_editor_path();
    // The askpass variables are cleared too: an askpass program is a credential dialog.
    cmd.env_set = {
        {"GIT_TERMINAL_PROMPT", "0"}, {"GCM_INTERACTIVE", "Never"},    {"GIT_ASKPASS", ""}, {"SSH_ASKPASS", ""},
        {"GIT_EDITOR", editor},       {"GIT_SEQUENCE_EDITOR", editor}, {"EDITOR", editor},  {"VISUAL", editor}};
    git_runner_safe_directory_env(cmd);
    cmd.env_set.insert(cmd.env_set.end(), env.begin(), env.end());
    cmd.stdout_cap = SIZE_MAX;
    cmd.stderr_cap = SIZE_MAX;

    auto run = ORV_TRY(git_run_plain(std::move(cmd)));
    GitCliOutput out;
    out.stdout_text = text::from_utf8_lossy(run.out);
    out.stderr_text = text::from_utf8_lossy(run.err);
    if (run.exit_code) out.exit_code = *run.exit_code;
    out.command = "git";
    // The answer is shown and logged; a password typed into a URL is not.
    for (const auto& a : args)
        out.command += " " + url::redact_url_userinfo(a);
    if (args.empty()) out.command += " ";
    return out;
}

Json git_cli_output_serialize(const GitCliOutput& out) { return codec::encode(out); }

} // namespace orv::git
