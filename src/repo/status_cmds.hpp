#pragma once
// What state a repository is in: the one-object summary and the changed files in four lists.

#include <string_view>

#include "core/error.hpp"
#include "git/status.hpp"
#include "git/summary.hpp"

namespace orv::repo {

// Waits for a permit of the repository-status limiter, then computes the summary on the
// blocking pool; the permit is returned whether the summary succeeded or not.
Result<git::RepoSummary> repo_status_summary(std::string_view path);

// The changed files of the working tree (untracked folders listed file by file), computed on
// the blocking pool.
Result<git::StatusSummary> repo_files_list(std::string_view path);

} // namespace orv::repo
