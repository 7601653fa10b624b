#pragma once
// Helpers over data read from repositories that the LFS scan needs: the parser of Git LFS
// pointer files. (A commit's diff against its first parent, the path-touch test of the
// repository search (submodules left out when asked), forward-slash path text and the
// automatic-stash failure live in the git layer: git_commit_first_parent_diff,
// git_commit_matches_path, path_to_forward_slashes and git_switch_branch.)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::repo {

struct LfsPointer {
    std::string oid; // as written after "oid sha256:"
    std::uint64_t size = 0;
};

// The pointer a blob holds, when it is a complete version-1 pointer file.
std::optional<LfsPointer> lfs_pointer_parse(std::string_view blob);

} // namespace orv::repo
