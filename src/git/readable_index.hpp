#pragma once
// The index as libgit2 reads it, also when git keeps it split (core.splitIndex: most entries
// in a shared file, the index itself holding the changes and the extension "link"), which
// libgit2 1.5 refuses ("unsupported mandatory extension"). git then writes the complete index
// into a private copy, and the repository handle reads that copy: every libgit2 reader
// (status, diffs, conflicts, index blobs) answers exactly as it would for an unsplit index.
//
// Only readers attach a copy. A handle that changes the index keeps the real one, which
// libgit2 refuses to read, so the split index is never written by libgit2.

#include <filesystem>

#include <git2.h>

#include "core/error.hpp"

namespace orv::git {

class ReadableIndex {
public:
    // Nothing to do for an index libgit2 reads; for a split one the copy is made and set as
    // the handle's index. Fails with libgit2's error when the index cannot be read either way.
    static Result<ReadableIndex> attach(git_repository* repo);

    ReadableIndex() = default;
    ~ReadableIndex();
    ReadableIndex(ReadableIndex&& other) noexcept;
    ReadableIndex& operator=(ReadableIndex&& other) noexcept;

    // Whether the handle reads a copy.
    bool copied() const { return !folder_.empty(); }

private:
    explicit ReadableIndex(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_; // the private folder of the copy
};

} // namespace orv::git
