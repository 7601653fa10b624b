#include "repo/git_cli_helpers.hpp"

#include "core/folders.hpp"
#include "core/process.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/runner.hpp"

namespace orv::repo {

Result<GitRun> w9h_run_git(std::string_view repo_path, const std::vector<std::string>& args) {
    process::Options o;
    o.argv = args;
    o.cwd = std::string(repo_path);
    o.stdout_cap = SIZE_MAX;
    o.stderr_cap = SIZE_MAX;
    auto run = git::git_run_plain_staged(std::move(o));
    if (!run) return fail(AppError::other("git spawn failed: " + run.error().error.payload()));
    GitRun out;
    out.stdout_text = text::from_utf8_lossy(run->out);
    out.stderr_text = text::from_utf8_lossy(run->err);
    out.exit_code = run->exit_code ? *run->exit_code : 128 + run->signal.value_or(0);
    return out;
}

W9hShallowFetchPref w9h_shallow_fetch_load() {
    auto dir = folders::data_subdir("w9h", "could not resolve OS data dir");
    if (!dir) return {};
    auto body = read_text_file(*dir / "shallow_fetch.json");
    if (!body) return {};
    auto pref = codec::decode_text<W9hShallowFetchPref>(*body);
    return pref ? *pref : W9hShallowFetchPref{};
}

Result<void> stash_branch_run(std::string_view repo_path, std::uint32_t index, std::string_view branch) {
    if (text::trim_unicode_ws(branch).empty()) return fail(AppError::invalid("branch name is empty"));
    process::Options o;
    o.argv = {"stash", "branch", std::string(branch), "stash@{" + std::to_string(index) + "}"};
    o.cwd = std::string(repo_path);
    o.env_set = {{"GIT_TERMINAL_PROMPT", "0"}, {"GCM_INTERACTIVE", "Never"}};
    o.stderr_cap = SIZE_MAX;
    auto run = ORV_TRY(git::git_run_plain(std::move(o)));
    if (!run.success()) return fail(AppError::other("stash branch failed: " + text::from_utf8_lossy(run.err)));
    return {};
}

std::optional<std::string> git_config_value(std::string_view repo_path, std::string_view key) {
    process::Options o;
    o.argv = {"config", std::string(key)};
    o.cwd = std::string(repo_path);
    o.stderr_cap = 0;
    auto run = git::git_run_plain(std::move(o));
    if (!run || !run->success()) return std::nullopt;
    const std::string out = text::from_utf8_lossy(run->out);
    auto value = text::trim_unicode_ws(out);
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

} // namespace orv::repo
