#pragma once
// Git LFS in one repository: the summary of its use (read from files and libgit2, never by
// running Git LFS) and the `git lfs` runs of the user interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

struct LfsExtensionStat {
    std::string ext;
    std::uint64_t count = 0;
    std::uint64_t size_bytes = 0; // the sizes the pointers declare
};
ORV_RECORD(LfsExtensionStat, field("ext", &LfsExtensionStat::ext), field("count", &LfsExtensionStat::count),
           field("size_bytes", &LfsExtensionStat::size_bytes))

struct LfsStatus {
    bool enabled = false;
    std::uint64_t object_count = 0;
    std::uint64_t total_size_bytes = 0;
    std::uint64_t missing_objects = 0; // pointers at HEAD without an object in the store
    std::vector<std::string> patterns;
    std::vector<LfsExtensionStat> top_extensions; // at most 5, largest first
};
ORV_RECORD(LfsStatus, field("enabled", &LfsStatus::enabled), field("object_count", &LfsStatus::object_count),
           field("total_size_bytes", &LfsStatus::total_size_bytes),
           field("missing_objects", &LfsStatus::missing_objects), field("patterns", &LfsStatus::patterns),
           field("top_extensions", &LfsStatus::top_extensions))

// The patterns of the lines of an attributes file that carry "filter=lfs", in file order,
// without repeats.
std::vector<std::string> lfs_attribute_patterns(std::string_view attributes);

// Never fails: no repository, a bare one or one without LFS is the "not enabled" summary.
// Blocking.
LfsStatus repo_lfs_status(std::string_view path);

// The `git lfs` runs; each answers git's output whatever its exit code. Blocking.
Result<git::GitCliOutput> lfs_install(std::string_view path);
Result<git::GitCliOutput> lfs_uninstall(std::string_view path);
Result<git::GitCliOutput> lfs_track(std::string_view path, std::string_view pattern);
Result<git::GitCliOutput> lfs_untrack(std::string_view path, std::string_view pattern);
Result<git::GitCliOutput> lfs_fetch(std::string_view path, const std::optional<std::string>& ref_spec);
Result<git::GitCliOutput> lfs_fetch_all(std::string_view path);
Result<git::GitCliOutput> lfs_pull(std::string_view path);
Result<git::GitCliOutput> lfs_prune(std::string_view path, bool dry_run);
Result<git::GitCliOutput> lfs_migrate_import(std::string_view path, const std::vector<std::string>& patterns,
                                             const std::optional<std::string>& ref_spec);
Result<git::GitCliOutput> lfs_migrate_export(std::string_view path, const std::vector<std::string>& patterns,
                                             const std::optional<std::string>& ref_spec);

} // namespace orv::repo
