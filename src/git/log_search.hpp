#pragma once
// Searching the history of HEAD by message, author, commit id or changed path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::git {

struct LogSearchResult {
    std::string mode;  // the mode used: "message", "author", "file", "oid" or "all"
    std::string query; // trimmed and ASCII-lowercased
    std::uint32_t limit = 0;
    std::uint32_t scanned = 0;
    std::uint32_t matched = 0;
    bool truncated = false;
    std::vector<LogEntry> commits;
};
ORV_RECORD(LogSearchResult, field("mode", &LogSearchResult::mode), field("query", &LogSearchResult::query),
           field("limit", &LogSearchResult::limit), field("scanned", &LogSearchResult::scanned),
           field("matched", &LogSearchResult::matched), field("truncated", &LogSearchResult::truncated),
           field("commits", &LogSearchResult::commits))

inline constexpr std::uint32_t kLogSearchScanBudget = 200'000;

// How a caller wants the search run; the defaults are the git layer's own search.
struct LogSearchOptions {
    bool keep_query_case = false;   // answer `query` as given (trimmed); matching still folds
    bool ignore_submodules = false; // a moved submodule pointer is no changed path
    std::uint32_t scan_budget = kLogSearchScanBudget;
};

// Up to `limit` (500 when 0) commits of HEAD's history that match, in libgit2's default walk
// order, looking at no more than the scan budget of commits. An empty query answers at once.
Result<LogSearchResult> git_log_search(std::string_view repo_path, std::string_view query, std::string_view mode,
                                       std::uint32_t limit, const LogSearchOptions& options = {});

// The canonical mode of a mode word: "message", "author", "file", "oid" or "all".
std::string git_log_search_mode(std::string_view mode);

} // namespace orv::git
