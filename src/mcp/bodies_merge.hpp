#pragma once
// Request bodies of the bridge's tools that end or continue a merge, rebase, cherry-pick or
// revert, resolve conflicts, run an interactive rebase and drive submodules and Git LFS. The
// decoding discipline is the one of bodies_core.hpp; value checks (unknown op, blank names,
// patterns) are the tools' own and run only on a decoded body.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "workspace/shared_records.hpp"

namespace orv::mcp {

struct SubmoduleAddBody {
    std::string path;
    std::string url;
    std::string target_path;
    std::optional<std::string> branch;
};
ORV_RECORD(SubmoduleAddBody, field("path", &SubmoduleAddBody::path), field("url", &SubmoduleAddBody::url),
           field("target_path", &SubmoduleAddBody::target_path), field("branch", &SubmoduleAddBody::branch).defaulted())

// An empty `name` means every submodule (sync, update).
struct SubmoduleNameBody {
    std::string path;
    std::string name;
};
ORV_RECORD(SubmoduleNameBody, field("path", &SubmoduleNameBody::path), field("name", &SubmoduleNameBody::name))

struct SubmoduleUpdateBody {
    std::string path;
    std::string name;
    bool init = false;
    bool recursive = false;
};
ORV_RECORD(SubmoduleUpdateBody, field("path", &SubmoduleUpdateBody::path), field("name", &SubmoduleUpdateBody::name),
           field("init", &SubmoduleUpdateBody::init).defaulted(),
           field("recursive", &SubmoduleUpdateBody::recursive).defaulted())

struct SubmoduleDeinitBody {
    std::string path;
    std::string name;
    bool force = false;
};
ORV_RECORD(SubmoduleDeinitBody, field("path", &SubmoduleDeinitBody::path), field("name", &SubmoduleDeinitBody::name),
           field("force", &SubmoduleDeinitBody::force).defaulted())

// `op` is compared exactly by the tools ("merge", "rebase", "cherry-pick", "revert").
struct OpBody {
    std::string path;
    std::string op;
};
ORV_RECORD(OpBody, field("path", &OpBody::path), field("op", &OpBody::op))

struct LfsPruneBody {
    std::string path;
    bool dry_run = false;
};
ORV_RECORD(LfsPruneBody, field("path", &LfsPruneBody::path), field("dry_run", &LfsPruneBody::dry_run).defaulted())

struct LfsPatternBody {
    std::string path;
    std::string pattern;
};
ORV_RECORD(LfsPatternBody, field("path", &LfsPatternBody::path), field("pattern", &LfsPatternBody::pattern))

// No `ref_spec` (or a blank one) migrates HEAD.
struct LfsMigrateBody {
    std::string path;
    std::vector<std::string> patterns;
    std::optional<std::string> ref_spec;
};
ORV_RECORD(LfsMigrateBody, field("path", &LfsMigrateBody::path), field("patterns", &LfsMigrateBody::patterns),
           field("ref_spec", &LfsMigrateBody::ref_spec).defaulted())

// No `ref_spec` (or a blank one) fetches from origin.
struct LfsFetchBody {
    std::string path;
    std::optional<std::string> ref_spec;
};
ORV_RECORD(LfsFetchBody, field("path", &LfsFetchBody::path), field("ref_spec", &LfsFetchBody::ref_spec).defaulted())

inline constexpr auto submodule_add_body_from_json = &codec::decode_text<SubmoduleAddBody>;
inline constexpr auto submodule_name_body_from_json = &codec::decode_text<SubmoduleNameBody>;
inline constexpr auto submodule_update_body_from_json = &codec::decode_text<SubmoduleUpdateBody>;
inline constexpr auto submodule_deinit_body_from_json = &codec::decode_text<SubmoduleDeinitBody>;
inline constexpr auto op_body_from_json = &codec::decode_text<OpBody>;
inline constexpr auto lfs_prune_body_from_json = &codec::decode_text<LfsPruneBody>;
inline constexpr auto lfs_pattern_body_from_json = &codec::decode_text<LfsPatternBody>;
inline constexpr auto lfs_migrate_body_from_json = &codec::decode_text<LfsMigrateBody>;
inline constexpr auto lfs_fetch_body_from_json = &codec::decode_text<LfsFetchBody>;

// ---------------------------------------------------------------- conflicts, rebase, submodule branch

struct ConflictFileBody {
    std::string path;
    std::string file;
};
ORV_RECORD(ConflictFileBody, field("path", &ConflictFileBody::path), field("file", &ConflictFileBody::file))

// `source` is "ours", "theirs" or "base"; the tool refuses anything else after decoding.
struct ConflictResolveBody {
    std::string path;
    std::string file;
    std::string source;
};
ORV_RECORD(ConflictResolveBody, field("path", &ConflictResolveBody::path), field("file", &ConflictResolveBody::file),
           field("source", &ConflictResolveBody::source))

struct ConflictResolveContentBody {
    std::string path;
    std::string file;
    std::string content;
};
ORV_RECORD(ConflictResolveContentBody, field("path", &ConflictResolveContentBody::path),
           field("file", &ConflictResolveContentBody::file), field("content", &ConflictResolveContentBody::content))

struct RebasePlanBody {
    std::string path;
    std::string base;
};
ORV_RECORD(RebasePlanBody, field("path", &RebasePlanBody::path), field("base", &RebasePlanBody::base))

// The steps are the interactive rebase's own step record, so a plan the tool gets back from
// /rebase/plan can be sent to /rebase/run unchanged.
struct RebaseRunBody {
    std::string path;
    std::string base;
    std::vector<workspace::RebaseStep> plan;
};
ORV_RECORD(RebaseRunBody, field("path", &RebaseRunBody::path), field("base", &RebaseRunBody::base),
           field("plan", &RebaseRunBody::plan))

struct SubmoduleSetBranchBody {
    std::string path;
    std::string name;
    std::string branch;
};
ORV_RECORD(SubmoduleSetBranchBody, field("path", &SubmoduleSetBranchBody::path),
           field("name", &SubmoduleSetBranchBody::name), field("branch", &SubmoduleSetBranchBody::branch))

} // namespace orv::mcp
