#pragma once
// The submodules of one repository: their listing with a status word, the tracked branch in
// the repository configuration, and the `git submodule` runs of the user interface.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

struct SubmoduleInfo {
    std::string name;
    std::string path;
    std::string url; // "" when none or not UTF-8
    std::optional<std::string> branch;
    std::optional<std::string> head_oid;    // recorded in the superproject's HEAD tree
    std::optional<std::string> index_oid;   // recorded in the superproject's index
    std::optional<std::string> working_oid; // checked out in the submodule
    bool initialized = false;               // head_oid or index_oid present
    bool has_workdir = false;               // the submodule's folder holds a ".git"
    std::string status; // needs_init, modified, untracked, uncommitted, needs_update, unchanged
};
ORV_RECORD(SubmoduleInfo, field("name", &SubmoduleInfo::name), field("path", &SubmoduleInfo::path),
           field("url", &SubmoduleInfo::url), field("branch", &SubmoduleInfo::branch),
           field("head_oid", &SubmoduleInfo::head_oid), field("index_oid", &SubmoduleInfo::index_oid),
           field("working_oid", &SubmoduleInfo::working_oid), field("initialized", &SubmoduleInfo::initialized),
           field("has_workdir", &SubmoduleInfo::has_workdir), field("status", &SubmoduleInfo::status))

// The status word of libgit2's status flags (none: libgit2 gave no status).
std::string submodule_status_word(std::optional<unsigned> flags, bool initialized, bool has_workdir);

// One record per submodule, by name in byte order; names empty or not UTF-8 are left out.
// Blocking.
Result<std::vector<SubmoduleInfo>> submodule_infos_collect(std::string_view path);

// Sets "submodule.<name>.branch" in the repository configuration, or removes it when `branch`
// is blank. Invalid "submodule name is empty" for a blank name, before anything opens. Blocking.
Result<void> submodule_set_branch(std::string_view path, std::string_view name, std::string_view branch);

// The `git submodule` runs; each answers git's output whatever its exit code. Blocking.
Result<git::GitCliOutput> submodule_add(std::string_view path, std::string_view url, std::string_view target_path,
                                        const std::optional<std::string>& branch);
Result<git::GitCliOutput> submodule_update(std::string_view path, std::string_view name, bool init, bool recursive);
Result<git::GitCliOutput> submodule_sync(std::string_view path, std::string_view name);
Result<git::GitCliOutput> submodule_deinit(std::string_view path, std::string_view name, bool force);

} // namespace orv::repo
