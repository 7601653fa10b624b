#pragma once
// Layout memory: how the window arranged each repository's panes, plus a few splits that hold
// for every repository. One process-wide copy, loaded from ux_layouts.json on first use and
// written back after each change.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::startup {

struct RepoLayout {
    std::optional<std::uint32_t> nav_width_px;
    std::optional<std::uint32_t> bottom_height_px;
    std::optional<std::string> last_tab;
    std::map<std::string, std::int32_t> scroll; // view name -> offset
};
ORV_RECORD(RepoLayout, field("nav_width_px", &RepoLayout::nav_width_px).skip_if_none(),
           field("bottom_height_px", &RepoLayout::bottom_height_px).skip_if_none(),
           field("last_tab", &RepoLayout::last_tab).skip_if_none(),
           field("scroll", &RepoLayout::scroll).defaulted().skip_if_empty())

struct LayoutStore {
    // A file without the key reads as 0 and keeps it; a new store starts at 1.
    std::uint32_t schema_version = 0;
    std::map<std::string, RepoLayout> repo_layouts; // repository path exactly as given
    std::map<std::string, std::int32_t> global_splits;
};
ORV_RECORD(LayoutStore, field("schema_version", &LayoutStore::schema_version).defaulted(),
           field("repo_layouts", &LayoutStore::repo_layouts).defaulted(),
           field("global_splits", &LayoutStore::global_splits).defaulted())

// One (view name, offset) pair of a request, given as a two-element array.
struct ScrollPosition {
    std::string view;
    std::int32_t offset = 0;
};
ORV_RECORD(ScrollPosition, field("view", &ScrollPosition::view), field("offset", &ScrollPosition::offset))

struct SetRepoLayoutRequest {
    std::string repo;
    std::optional<std::uint32_t> nav_width_px;
    std::optional<std::uint32_t> bottom_height_px;
    std::optional<std::string> last_tab;
    std::vector<ScrollPosition> scroll;
};
ORV_RECORD(SetRepoLayoutRequest, field("repo", &SetRepoLayoutRequest::repo),
           field("nav_width_px", &SetRepoLayoutRequest::nav_width_px),
           field("bottom_height_px", &SetRepoLayoutRequest::bottom_height_px),
           field("last_tab", &SetRepoLayoutRequest::last_tab),
           field("scroll", &SetRepoLayoutRequest::scroll).defaulted())

struct SetGlobalSplitRequest {
    std::string key;
    std::optional<std::int32_t> px;
};
ORV_RECORD(SetGlobalSplitRequest, field("key", &SetGlobalSplitRequest::key), field("px", &SetGlobalSplitRequest::px))

// ux_layouts.json in the configuration folder, which exists afterwards.
Result<std::filesystem::path> layout_store_path();
// The file as it stands: a missing or blank file is the default store (schema 1, no entries).
Result<LayoutStore> layout_store_load();
// Writes the store through a temporary file renamed over the target.
Result<void> layout_store_save(const LayoutStore& store);

// The repository's layout, none when nothing is stored for it.
std::optional<RepoLayout> layout_get(const std::string& repo);
// Merges the given values into the repository's layout and saves; the resulting layout. A
// failed save keeps the change in memory.
Result<RepoLayout> layout_set(const std::string& repo, std::optional<std::uint32_t> nav_width_px,
                              std::optional<std::uint32_t> bottom_height_px, std::optional<std::string> last_tab,
                              const std::vector<std::pair<std::string, std::int32_t>>& scroll);
// Removes the repository's layout; nothing is written when it had none.
Result<void> layout_forget(const std::string& repo);
// Sets a split, or removes it when `value` is none; always saves.
Result<void> layout_global_split_set(const std::string& key, std::optional<std::int32_t> value);
LayoutStore layout_snapshot();

// Forgets the process-wide copy so that the next use reads the file again (tests, a new home).
void layout_store_reset();

} // namespace orv::startup
