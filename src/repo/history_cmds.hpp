#pragma once
// The history search of one repository as the commands run it, with its scan budget. (The log
// from HEAD is the git layer's git_head_log.) Blocking: callers run it on the blocking pool.

#include <cstdint>
#include <string_view>

#include "core/error.hpp"
#include "git/log_search.hpp"

namespace orv::repo {

// The history search as the commands answer it: `query` keeps the caller's letter case, the
// path test leaves submodule changes out, and at most `scan_budget` commits are looked at.
Result<git::LogSearchResult> repo_log_search_run(std::string_view repo_path, std::string_view query,
                                                 std::string_view mode, std::uint32_t limit,
                                                 std::uint32_t scan_budget = git::kLogSearchScanBudget);

} // namespace orv::repo
