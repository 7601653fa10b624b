#pragma once
// The process-wide worker pool: a fixed number of permits that batch-style work (batch runs
// across repositories, multi-repository builds and tests) holds while it runs, so that such work
// never floods the machine however many runs start at once.

#include <cstddef>

#include "runtime/semaphore.hpp"

namespace orv::analytics {

inline constexpr std::size_t kWorkerPoolPermits = 8;

// Waits for a free permit; waiters are served in the order they asked. The pool is created on
// first use and never closed, so this always ends with a permit.
runtime::Semaphore::Permit worker_pool_acquire();

// Permits not held at this moment (tests and diagnostics).
std::size_t worker_pool_available();

} // namespace orv::analytics
