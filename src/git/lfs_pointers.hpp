#pragma once
// Git LFS pointer files as the repository holds them: the parser of one pointer, and the
// pointers in HEAD's tree, read from the object database without running Git LFS.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::git {

struct LfsPointer {
    std::string oid; // as written after "oid sha256:"
    std::uint64_t size = 0;
};

// The pointer a blob holds, when it is a complete version-1 pointer file.
std::optional<LfsPointer> lfs_pointer_parse(std::string_view blob);

struct LfsPointerFile {
    std::string name; // the file's own name, without its folders
    LfsPointer pointer;
};

// The pointer files in HEAD's tree, in the order of a pre-order walk; file names that are not
// valid UTF-8 are left out. None (logged) when HEAD has no tree that can be read, or the tree
// holds more than `blob_budget` files: a count of part of it would mislead. Blocking.
std::optional<std::vector<LfsPointerFile>> git_head_lfs_pointers(std::string_view repo_path, std::uint64_t blob_budget);

} // namespace orv::git
