// Commands of history, blame, branches, checkout and tags.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <optional>
#include <span>
#include <string>

#include "git/branches.hpp"
#include "git/head_log.hpp"
#include "git/history.hpp"
#include "git/tags.hpp"
#include "repo/blame_cmds.hpp"
#include "repo/branch_cmds.hpp"
#include "repo/checkout.hpp"
#include "repo/history_cmds.hpp"
#include "repo/tag_cmds.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {
namespace {

using std::string;

Result<std::vector<git::LogEntry>> repo_log(const string& path, std::uint32_t limit) {
    return runtime::block_on([&] { return git::git_head_log(path, limit); });
}

Result<std::vector<git::FileHistoryEntry>> file_history(const string& path, const string& file,
                                                        std::optional<std::uint32_t> limit) {
    return runtime::block_on([&] { return git::git_log_entries(path, file, limit.value_or(0)); });
}

Result<git::LogSearchResult> repo_log_search(const string& path, const string& query, const string& mode,
                                             std::uint32_t limit) {
    return runtime::block_on([&] { return repo::repo_log_search_run(path, query, mode, limit); });
}

// The branch a checkout leaves is not part of the answer.
Result<void> repo_checkout(const string& path, const string& branch, bool create_if_missing) {
    return runtime::block_on([&]() -> Result<void> {
        ORV_TRY(repo::repo_checkout_branch(path, branch, create_if_missing));
        return {};
    });
}

constexpr std::uint8_t kCore = 5;
constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    command<repo_log, "path", "limit">("repo_log", kCore, T, R),
    command<repo_log_search, "path", "query", "mode", "limit">("repo_log_search", kCore, T, R),
    command<file_history, "path", "file", "limit">("file_history", kCore, T, R),
    command<blocking<repo::git_file_blame_lines>, "path", "file", "revspec">("file_blame", kCore, T, R),
    command<blocking<git::git_branch_lists>, "path">("repo_branches", kCore, T, R),
    // Starts its own blocking task per path and waits for them here, on the worker.
    command<repo::branches_for_all_paths, "paths">("branches_for_all", kCore, T, ErrorText::Plain),
    command<blocking<git::git_refs_by_commit>, "path">("repo_refs", kCore, T, R),
    command<repo_checkout, "path", "branch", "createIfMissing">("repo_checkout", kCore, T, R),
    command<blocking<repo::repo_create_branch_at_head>, "path", "name">("create_branch_at_head", kCore, T, R),
    command<blocking<repo::repo_reset_branch_to_upstream>, "path", "branch">("reset_branch_to_upstream", kCore, T, R),
    command<blocking<git::git_tags_list>, "path">("repo_tags_list", kCore, T, R),
    command<blocking<git::git_tag_create>, "path", "name", "oidOrRevspec", "message", "annotated", "force">(
        "repo_tag_create", kCore, T, R),
    command<blocking<git::git_tag_delete>, "path", "name">("repo_tag_delete", kCore, T, R),
    command<blocking<repo::repo_tag_push_run>, "path", "remote", "name">("repo_tag_push", kCore, T, R),
    command<blocking<repo::repo_tag_delete_remote_run>, "path", "remote", "name">("repo_tag_delete_remote", kCore, T,
                                                                                  R),
};

} // namespace

std::span<const CommandEntry> repo_history_commands() { return kCommands; }

} // namespace orv::dispatch
