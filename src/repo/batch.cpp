#include "repo/batch.hpp"

#include <type_traits>

#include "analytics/worker_pool.hpp"
#include "git/branches.hpp"
#include "git/commit.hpp"
#include "git/index_ops.hpp"
#include "git/runner.hpp"
#include "git/stash.hpp"
#include "git/summary.hpp"
#include "repo/fetch_pull.hpp"
#include "repo/raw_git.hpp"
#include "runtime/runtime.hpp"

namespace orv::repo {
namespace {

BatchOutput from_git(git::GitCliOutput out) {
    return {std::move(out.stdout_text), std::move(out.stderr_text), out.exit_code};
}

BatchOutput local(std::string text) { return {std::move(text), {}, 0}; }

Result<BatchOutput> git_step(std::string_view path, const std::vector<std::string>& args) {
    return from_git(ORV_TRY(runtime::block_on([&] { return git::git_run_cli(path, args); })));
}

Result<BatchOutput> push(std::string_view path, const BatchPush& op) {
    if (op.only_ahead) {
        auto summary = ORV_TRY(git::git_head_branch_and_remote(path));
        if (summary.ahead == 0) return local("(skipped: no commits ahead)");
    }
    std::vector<std::string> args = {"push"};
    if (op.force) args.emplace_back("--force-with-lease");
    return git_step(path, args);
}

Result<BatchOutput> commit_push(std::string_view path, const BatchCommitPush& op) {
    ORV_TRY(runtime::block_on([&] { return git::git_stage_all_changes(path); }));
    auto summary = ORV_TRY(git::git_head_branch_and_remote(path));
    const auto& d = summary.dirty;
    if (d.staged == 0 && d.unstaged == 0 && d.untracked == 0) return local("(nothing to commit)");
    auto oid = ORV_TRY(runtime::block_on([&] { return git::git_commit_staged(path, op.message); }));
    auto out = ORV_TRY(git_step(path, {"push"}));
    out.stdout_text = "commit " + oid + "\n" + out.stdout_text;
    return out;
}

} // namespace

std::string batch_repo_name(std::string_view path) { return git::last_component(path); }

Result<BatchOutput> batch_op_run(const BatchOp& op, std::string_view path) {
    return std::visit(
        [&](const auto& o) -> Result<BatchOutput> {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, BatchFetch>) {
                return git_step(path, {"fetch", "--all", "--prune"});
            } else if constexpr (std::is_same_v<T, BatchPull>) {
                return git_step(path, pull_args({o.ff_only, o.rebase}));
            } else if constexpr (std::is_same_v<T, BatchPush>) {
                return push(path, o);
            } else if constexpr (std::is_same_v<T, BatchCommitPush>) {
                return commit_push(path, o);
            } else if constexpr (std::is_same_v<T, BatchStashPush>) {
                ORV_TRY(runtime::block_on([&] { return git::git_stash_push(path, std::nullopt, o.include_untracked); }));
                return local("stashed");
            } else if constexpr (std::is_same_v<T, BatchStashPop>) {
                ORV_TRY(runtime::block_on([&] { return git::git_stash_pop_entry(path, 0); }));
                return local("popped");
            } else if constexpr (std::is_same_v<T, BatchSwitchBranch>) {
                auto stashed = ORV_TRY(
                    runtime::block_on([&] { return git::git_switch_branch(path, o.branch, o.create_if_missing); }));
                std::string text = "checked out " + o.branch;
                if (stashed) text += " (auto-stashed dirty working tree as: " + *stashed + ")";
                return local(std::move(text));
            } else {
                // The same guard as the raw console: a batch must not be a way to run other programs.
                return from_git(ORV_TRY(runtime::block_on([&] { return raw_git_run(path, o.args); })));
            }
        },
        static_cast<const BatchOp::variant_type&>(op));
}

void batch_run(const BatchOp& op, const std::vector<std::string>& paths, const BatchEmit& emit) {
    const std::string name(batch_op_name(op));
    for (const auto& path : paths) {
        BatchProgress p;
        p.op = name;
        p.path = path;
        p.name = batch_repo_name(path);
        p.stage = "start";
        emit(kBatchProgressEvent, codec::encode(p));

        Result<BatchOutput> result = [&] {
            auto permit = analytics::worker_pool_acquire();
            return batch_op_run(op, path);
        }();

        if (result) {
            p.stage = "done";
            p.stdout_text = std::move(result->stdout_text);
            p.stderr_text = std::move(result->stderr_text);
            p.exit_code = result->exit_code;
        } else {
            p.stage = "error";
            p.error = result.error().display();
        }
        emit(kBatchProgressEvent, codec::encode(p));
    }
    emit(kBatchDoneEvent, Json(name));
}

} // namespace orv::repo
