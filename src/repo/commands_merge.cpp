// Commands of operations git left unfinished, conflicts, the interactive rebase, submodules
// and Git LFS.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "git/op_state.hpp"
#include "git/submodules.hpp"
#include "repo/conflicts.hpp"
#include "repo/lfs.hpp"
#include "repo/op_cmds.hpp"
#include "repo/rebase.hpp"
#include "repo/submodules.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {
namespace {

using std::string;

Result<Json> merge_state(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking([&] { return git::git_merge_state(path); });
}

Result<Json> abort_op(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto op = ORV_TRY(a.get<string>("op"));
    return encode_blocking([&] { return repo::operation_abort(path, op); });
}

Result<Json> continue_op(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto op = ORV_TRY(a.get<string>("op"));
    return encode_blocking([&] { return repo::operation_continue(path, op); });
}

Result<Json> conflict_files(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking([&] { return git::git_conflict_files(path); });
}

Result<Json> conflict_versions(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto file = ORV_TRY(a.get<string>("file"));
    return encode_blocking([&] { return repo::conflict_versions_read(path, file); });
}

Result<Json> conflict_resolve_with(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto file = ORV_TRY(a.get<string>("file"));
    auto source = ORV_TRY(a.get<string>("source"));
    return encode_blocking([&] { return repo::conflict_resolve_with(path, file, source); });
}

Result<Json> conflict_resolve_with_content(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto file = ORV_TRY(a.get<string>("file"));
    auto content = ORV_TRY(a.get<string>("content"));
    return encode_blocking([&] { return repo::conflict_resolve_with_content(path, file, content); });
}

Result<Json> interactive_rebase_plan(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto base = ORV_TRY(a.get<string>("base"));
    return encode_blocking([&] { return repo::interactive_rebase_plan(path, base); });
}

Result<Json> interactive_rebase_run(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto base = ORV_TRY(a.get<string>("base"));
    auto plan = ORV_TRY(a.get<std::vector<repo::RebaseStep>>("plan"));
    return encode_blocking([&] { return repo::interactive_rebase_run(path, base, plan); });
}

Result<Json> interactive_rebase_abort(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking([&] { return repo::interactive_rebase_abort(path); });
}

Result<Json> submodules_list(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking([&] { return git::git_submodule_infos(path); });
}

Result<Json> submodule_add(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto url = ORV_TRY(a.get<string>("url"));
    auto target = ORV_TRY(a.get<string>("targetPath"));
    auto branch = ORV_TRY(a.get<std::optional<string>>("branch"));
    return encode_blocking([&] { return repo::submodule_add(path, url, target, branch); });
}

Result<Json> submodule_update(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto name = ORV_TRY(a.get<string>("name"));
    auto init = ORV_TRY(a.get<bool>("init"));
    auto recursive = ORV_TRY(a.get<bool>("recursive"));
    return encode_blocking([&] { return repo::submodule_update(path, name, init, recursive); });
}

Result<Json> submodule_sync(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto name = ORV_TRY(a.get<string>("name"));
    return encode_blocking([&] { return repo::submodule_sync(path, name); });
}

Result<Json> submodule_deinit(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto name = ORV_TRY(a.get<string>("name"));
    auto force = ORV_TRY(a.get<bool>("force"));
    return encode_blocking([&] { return repo::submodule_deinit(path, name, force); });
}

Result<Json> submodule_set_branch(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto name = ORV_TRY(a.get<string>("name"));
    auto branch = ORV_TRY(a.get<string>("branch"));
    return encode_blocking([&] { return git::git_submodule_set_branch(path, name, branch); });
}

Result<Json> repo_lfs_status(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking([&] { return repo::repo_lfs_status(path); });
}

// The LFS runs that take only the repository path.
template <Result<git::GitCliOutput> (*Run)(std::string_view)> Result<Json> lfs_path_only(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking([&] { return Run(path); });
}

Result<Json> lfs_track(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto pattern = ORV_TRY(a.get<string>("pattern"));
    return encode_blocking([&] { return repo::lfs_track(path, pattern); });
}

Result<Json> lfs_untrack(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto pattern = ORV_TRY(a.get<string>("pattern"));
    return encode_blocking([&] { return repo::lfs_untrack(path, pattern); });
}

Result<Json> lfs_fetch(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto ref_spec = ORV_TRY(a.get<std::optional<string>>("refSpec"));
    return encode_blocking([&] { return repo::lfs_fetch(path, ref_spec); });
}

Result<Json> lfs_prune(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto dry_run = ORV_TRY(a.get<bool>("dryRun"));
    return encode_blocking([&] { return repo::lfs_prune(path, dry_run); });
}

Result<Json> lfs_migrate_import(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto patterns = ORV_TRY(a.get<std::vector<string>>("patterns"));
    auto ref_spec = ORV_TRY(a.get<std::optional<string>>("refSpec"));
    return encode_blocking([&] { return repo::lfs_migrate_import(path, patterns, ref_spec); });
}

Result<Json> lfs_migrate_export(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto patterns = ORV_TRY(a.get<std::vector<string>>("patterns"));
    auto ref_spec = ORV_TRY(a.get<std::optional<string>>("refSpec"));
    return encode_blocking([&] { return repo::lfs_migrate_export(path, patterns, ref_spec); });
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    {"merge_state", 6, T, R, merge_state},
    {"abort_op", 6, T, R, abort_op},
    {"continue_op", 6, T, R, continue_op},
    {"conflict_files", 6, T, R, conflict_files},
    {"conflict_versions", 6, T, R, conflict_versions},
    {"conflict_resolve_with", 6, T, R, conflict_resolve_with},
    {"conflict_resolve_with_content", 6, T, R, conflict_resolve_with_content},
    {"interactive_rebase_plan", 6, T, R, interactive_rebase_plan},
    {"interactive_rebase_run", 6, T, R, interactive_rebase_run},
    {"interactive_rebase_abort", 6, T, R, interactive_rebase_abort},
    {"submodules_list", 6, T, R, submodules_list},
    {"submodule_add", 6, T, R, submodule_add},
    {"submodule_update", 6, T, R, submodule_update},
    {"submodule_sync", 6, T, R, submodule_sync},
    {"submodule_deinit", 6, T, R, submodule_deinit},
    {"submodule_set_branch", 6, T, R, submodule_set_branch},
    {"repo_lfs_status", 6, T, R, repo_lfs_status},
    {"lfs_install", 6, T, R, lfs_path_only<repo::lfs_install>},
    {"lfs_uninstall", 6, T, R, lfs_path_only<repo::lfs_uninstall>},
    {"lfs_track", 6, T, R, lfs_track},
    {"lfs_untrack", 6, T, R, lfs_untrack},
    {"lfs_fetch", 6, T, R, lfs_fetch},
    {"lfs_fetch_all", 6, T, R, lfs_path_only<repo::lfs_fetch_all>},
    {"lfs_pull", 6, T, R, lfs_path_only<repo::lfs_pull>},
    {"lfs_prune", 6, T, R, lfs_prune},
    {"lfs_migrate_import", 6, T, R, lfs_migrate_import},
    {"lfs_migrate_export", 6, T, R, lfs_migrate_export},
};

} // namespace

std::span<const CommandEntry> repo_merge_commands() { return kCommands; }

} // namespace orv::dispatch
