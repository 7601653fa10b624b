#pragma once
// The conflict view: the texts of one conflicted file and its resolution with one side or with
// edited text. The list of conflicted files is the git layer's (git_conflict_files). Working
// files are only read or written under the working tree: `file` must be a plain relative path.

#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::repo {

struct ConflictVersions {
    std::optional<std::string> base;
    std::optional<std::string> ours;
    std::optional<std::string> theirs;
    std::optional<std::string> working; // none when the working file cannot be read
    bool binary = false;                // any version read holds a zero byte
};
ORV_RECORD(ConflictVersions, field("base", &ConflictVersions::base), field("ours", &ConflictVersions::ours),
           field("theirs", &ConflictVersions::theirs), field("working", &ConflictVersions::working),
           field("binary", &ConflictVersions::binary))

// Not empty, not absolute, and without a ".." component.
bool is_plain_relative_path(std::string_view file);

// The stages of the first conflict entry whose path is `file` byte for byte (none for a file
// without conflict) and the working file `path`/`file`. Blocking.
Result<ConflictVersions> conflict_versions_read(std::string_view path, std::string_view file);

// Writes the "ours", "theirs" or "base" blob of `file`'s conflict over the working file and
// stages it. Invalid "unknown conflict source: <source>", or "no '<source>' version available
// for <file>" when the side is absent or the file has no conflict. Blocking.
Result<void> conflict_resolve_with(std::string_view path, std::string_view file, std::string_view source);

// Writes `content` over the working file and stages it, conflict or not. Blocking.
Result<void> conflict_resolve_with_content(std::string_view path, std::string_view file, std::string_view content);

} // namespace orv::repo
