#pragma once
// How one file differs between two states of a repository: its changed lines, its two whole
// versions side by side, its text at a revision and a commit's patch of it.

#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::repo {

struct DiffPair {
    std::string original; // "" when missing
    std::string modified;
    bool original_missing = false;
    bool modified_missing = false;
    bool binary = false; // a side that exists holds a NUL byte
};
ORV_RECORD(DiffPair, field("original", &DiffPair::original), field("modified", &DiffPair::modified),
           field("original_missing", &DiffPair::original_missing),
           field("modified_missing", &DiffPair::modified_missing), field("binary", &DiffPair::binary))

// Staged: HEAD against the index; otherwise the index against the working tree. Blocking.
Result<DiffPair> diff_pair_read(std::string_view path, std::string_view file, bool staged);

// The commands' bodies, each on the blocking pool.
Result<std::string> repo_diff_file_text(std::string_view path, std::string_view file, bool staged);
Result<DiffPair> repo_diff_pair_read(std::string_view path, std::string_view file, bool staged);
Result<std::string> file_at_revision_text(std::string_view path, std::string_view file, std::string_view revspec);
Result<std::string> file_diff_at_commit_text(std::string_view path, std::string_view file, std::string_view commit);

} // namespace orv::repo
