#pragma once
// The submodules of one repository as libgit2 reads them: their listing with a status word,
// and the tracked branch in the repository configuration. Blocking.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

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
    std::string status;                     // needs_init, modified, untracked, uncommitted, needs_update, unchanged
};
ORV_RECORD(SubmoduleInfo, field("name", &SubmoduleInfo::name), field("path", &SubmoduleInfo::path),
           field("url", &SubmoduleInfo::url), field("branch", &SubmoduleInfo::branch),
           field("head_oid", &SubmoduleInfo::head_oid), field("index_oid", &SubmoduleInfo::index_oid),
           field("working_oid", &SubmoduleInfo::working_oid), field("initialized", &SubmoduleInfo::initialized),
           field("has_workdir", &SubmoduleInfo::has_workdir), field("status", &SubmoduleInfo::status))

// One record per submodule, by name in byte order; names empty or not UTF-8 are left out.
Result<std::vector<SubmoduleInfo>> git_submodule_infos(std::string_view path);

// Sets "submodule.<name>.branch" in the repository configuration, or removes it when `branch`
// is blank. Invalid "submodule name is empty" for a blank name, before anything opens.
Result<void> git_submodule_set_branch(std::string_view path, std::string_view name, std::string_view branch);

} // namespace orv::git
