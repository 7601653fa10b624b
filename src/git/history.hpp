#pragma once
// The history of one file: the commits reachable from HEAD, newest commit time first, that
// added, changed, renamed, copied or deleted the path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::git {

struct FileHistoryEntry {
    LogEntry commit;
    std::string change_kind;
    std::optional<std::string> old_path; // the name before a rename or copy
};
ORV_RECORD(FileHistoryEntry, field("commit", &FileHistoryEntry::commit),
           field("change_kind", &FileHistoryEntry::change_kind), field("old_path", &FileHistoryEntry::old_path))

// At most `limit` commits (200 when 0) touching `file_path`; an unborn or missing HEAD is an
// empty history. The path is followed as given: older names of a renamed file are not.
Result<std::vector<FileHistoryEntry>> git_log_entries(std::string_view repo_path, std::string_view file_path,
                                                      std::uint32_t limit);

// The first `limit` commits reachable from HEAD in the same order (the page a history view
// opens with); an unborn or missing HEAD is an empty list.
Result<std::vector<LogEntry>> git_head_history(std::string_view repo_path, std::uint32_t limit);

} // namespace orv::git
