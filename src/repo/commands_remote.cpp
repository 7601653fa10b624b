// Commands of fetching, pulling, pushing, the raw git console, stashes and batch runs.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <span>

#include "git/stash.hpp"
#include "repo/batch.hpp"
#include "repo/fetch_pull.hpp"
#include "repo/git_cli_helpers.hpp"
#include "repo/push.hpp"

namespace orv::dispatch {
namespace {

using namespace orv::repo;

Result<void> batch_run_cmd(Ctx& ctx, const BatchOp& op, const std::vector<std::string>& paths) {
    batch_run(op, paths, [&](std::string_view event, const Json& payload) { ctx.app.emit(event, payload); });
    return {};
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    command<blocking<repo_fetch_run>, "path">("repo_fetch", 5, T, R),
    command<blocking<repo_pull_run>, "path", "opts">("repo_pull", 5, T, R),
    command<blocking<repo_run_raw_run>, "path", "args">("repo_run_raw", 5, T, R),
    command<blocking<repo_push_run>, "path", "force">("repo_push", 5, T, R),
    command<blocking<push_branch_run>, "path", "branch", "setUpstream">("push_branch", 5, T, R),
    command<blocking<smart_push_run>, "path">("smart_push", 5, T, R),
    command<blocking<git::git_stash_push>, "path", "message", "includeUntracked">("repo_stash_push", 5, T, R),
    command<blocking<git::git_stash_list>, "path">("repo_stash_list", 5, T, R),
    command<blocking<git::git_stash_show>, "path", "index">("repo_stash_show", 5, T, R),
    command<blocking<git::git_stash_apply>, "path", "index", "restoreIndex">("repo_stash_apply", 5, T, R),
    command<blocking<git::git_stash_pop_entry>, "path", "index">("repo_stash_pop", 5, T, R),
    command<blocking<git::git_stash_drop_entry>, "path", "index">("repo_stash_drop", 5, T, R),
    command<blocking<stash_branch_run>, "path", "index", "branch">("repo_stash_to_branch", 5, T, R),
    command<batch_run_cmd, "op", "paths">("batch_run", 5, T, R),
};

} // namespace

std::span<const CommandEntry> repo_remote_commands() { return kCommands; }

} // namespace orv::dispatch
