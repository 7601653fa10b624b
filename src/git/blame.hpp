#pragma once
// Line-by-line blame of one file at a commit: for every line, the commit that last changed it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

struct BlameLine {
    std::uint32_t line_number = 0; // from 1
    std::string commit_oid;
    std::string commit_short_oid;
    std::string author_name;
    std::string author_email;
    std::int64_t timestamp = 0;
    std::string summary;
    std::string content;
};
ORV_RECORD(BlameLine, field("line_number", &BlameLine::line_number), field("commit_oid", &BlameLine::commit_oid),
           field("commit_short_oid", &BlameLine::commit_short_oid), field("author_name", &BlameLine::author_name),
           field("author_email", &BlameLine::author_email), field("timestamp", &BlameLine::timestamp),
           field("summary", &BlameLine::summary), field("content", &BlameLine::content))

// Blame of `file_path` as it is at `revision` (HEAD when absent or blank).
Result<std::vector<BlameLine>> git_blame_file(std::string_view repo_path, std::string_view file_path,
                                              std::optional<std::string_view> revision);

} // namespace orv::git
