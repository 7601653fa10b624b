#pragma once
// The bound on how many repository summaries are computed at once in the whole process.

#include "runtime/semaphore.hpp"

namespace orv::repo {

// The process-wide limiter of `repo_status`: 4 permits, made on first use, never closed.
runtime::Semaphore& repo_status_limiter();

} // namespace orv::repo
