#pragma once
// The history views of one repository: the log from HEAD and the log search with its scan
// budget. Blocking: callers run them on the blocking pool.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/log_search.hpp"
#include "git/records.hpp"

namespace orv::repo {

// At most `limit` commits reachable from HEAD in libgit2's default walk order (the order of
// `git log`); an unborn or missing HEAD is an empty log. Unlike the history pages of the git
// layer, a walk step or commit that cannot be read fails the log.
Result<std::vector<git::LogEntry>> git_log_from_head(std::string_view repo_path, std::uint32_t limit);

// The history search as the commands answer it: `query` keeps the caller's letter case, the
// path test leaves submodule changes out, and at most `scan_budget` commits are looked at.
Result<git::LogSearchResult> repo_log_search_run(std::string_view repo_path, std::string_view query,
                                                 std::string_view mode, std::uint32_t limit,
                                                 std::uint32_t scan_budget = git::kLogSearchScanBudget);

} // namespace orv::repo
