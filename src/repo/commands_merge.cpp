// Commands of operations git left unfinished, conflicts, the interactive rebase, submodules
// and Git LFS.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <span>

#include "git/op_state.hpp"
#include "git/submodules.hpp"
#include "repo/conflicts.hpp"
#include "repo/lfs.hpp"
#include "repo/op_cmds.hpp"
#include "repo/rebase.hpp"
#include "repo/submodules.hpp"

namespace orv::dispatch {
namespace {

using namespace orv::repo;

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    command<blocking<git::git_merge_state>, "path">("merge_state", 6, T, R),
    command<blocking<operation_abort>, "path", "op">("abort_op", 6, T, R),
    command<blocking<operation_continue>, "path", "op">("continue_op", 6, T, R),
    command<blocking<git::git_conflict_files>, "path">("conflict_files", 6, T, R),
    command<blocking<conflict_versions_read>, "path", "file">("conflict_versions", 6, T, R),
    command<blocking<conflict_resolve_with>, "path", "file", "source">("conflict_resolve_with", 6, T, R),
    command<blocking<conflict_resolve_with_content>, "path", "file", "content">("conflict_resolve_with_content", 6, T,
                                                                                R),
    command<blocking<interactive_rebase_plan>, "path", "base">("interactive_rebase_plan", 6, T, R),
    command<blocking<interactive_rebase_run>, "path", "base", "plan">("interactive_rebase_run", 6, T, R),
    command<blocking<interactive_rebase_abort>, "path">("interactive_rebase_abort", 6, T, R),
    command<blocking<git::git_submodule_infos>, "path">("submodules_list", 6, T, R),
    command<blocking<submodule_add>, "path", "url", "targetPath", "branch">("submodule_add", 6, T, R),
    command<blocking<submodule_update>, "path", "name", "init", "recursive">("submodule_update", 6, T, R),
    command<blocking<submodule_sync>, "path", "name">("submodule_sync", 6, T, R),
    command<blocking<submodule_deinit>, "path", "name", "force">("submodule_deinit", 6, T, R),
    command<blocking<git::git_submodule_set_branch>, "path", "name", "branch">("submodule_set_branch", 6, T, R),
    command<blocking<repo_lfs_status>, "path">("repo_lfs_status", 6, T, R),
    command<blocking<lfs_install>, "path">("lfs_install", 6, T, R),
    command<blocking<lfs_uninstall>, "path">("lfs_uninstall", 6, T, R),
    command<blocking<lfs_track>, "path", "pattern">("lfs_track", 6, T, R),
    command<blocking<lfs_untrack>, "path", "pattern">("lfs_untrack", 6, T, R),
    command<blocking<lfs_fetch>, "path", "refSpec">("lfs_fetch", 6, T, R),
    command<blocking<lfs_fetch_all>, "path">("lfs_fetch_all", 6, T, R),
    command<blocking<lfs_pull>, "path">("lfs_pull", 6, T, R),
    command<blocking<lfs_prune>, "path", "dryRun">("lfs_prune", 6, T, R),
    command<blocking<lfs_migrate_import>, "path", "patterns", "refSpec">("lfs_migrate_import", 6, T, R),
    command<blocking<lfs_migrate_export>, "path", "patterns", "refSpec">("lfs_migrate_export", 6, T, R),
};

} // namespace

std::span<const CommandEntry> repo_merge_commands() { return kCommands; }

} // namespace orv::dispatch
