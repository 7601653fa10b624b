#pragma once
// Repository discovery: the folders below the configured roots and extra paths that hold a
// ".git" entry, found afresh on every call. Repositories are leaves (never searched inside);
// hidden folders but .github and the usual build, dependency and cache folders are skipped.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/codec.hpp"

namespace orv::config {

struct DiscoveredRepo {
    std::string path;   // canonical absolute path
    std::string name;   // its last component, "?" when there is none
    std::string parent; // the path without its last component
};
ORV_RECORD(DiscoveredRepo, field("path", &DiscoveredRepo::path), field("name", &DiscoveredRepo::name),
           field("parent", &DiscoveredRepo::parent))

// Whether the folder holds a ".git" folder or file whose metadata can be read (links followed).
bool is_repository_folder(const std::filesystem::path& folder);

// Never fails: missing roots and folders that cannot be listed are passed over (the latter with
// a warning). Links to folders are followed, but a folder already walked at the same or a
// smaller depth is not walked again, so link cycles end. Sorted by lower-cased name, stably.
std::vector<DiscoveredRepo> repo_discovery(const std::vector<std::string>& roots,
                                           const std::vector<std::string>& extras, std::uint32_t max_depth);

} // namespace orv::config
