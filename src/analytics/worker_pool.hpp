#pragma once
// The process-wide worker pool: a fixed number of permits that batch-style work (batch runs
// across repositories, multi-repository builds and tests) holds while it runs, so that such work
// never floods the machine however many runs start at once.

#include <cstddef>
#include <cstdint>

namespace orv::analytics {

inline constexpr std::size_t kWorkerPoolPermits = 8;

// One held permit; given back when it goes out of scope or on release().
class WorkerPermit {
public:
    WorkerPermit() = default;
    ~WorkerPermit() { release(); }
    WorkerPermit(WorkerPermit&& other) noexcept : held_(other.held_) { other.held_ = false; }
    WorkerPermit& operator=(WorkerPermit&& other) noexcept;
    WorkerPermit(const WorkerPermit&) = delete;
    WorkerPermit& operator=(const WorkerPermit&) = delete;

    void release();
    bool held() const { return held_; }

private:
    friend WorkerPermit worker_pool_acquire();
    explicit WorkerPermit(bool held) : held_(held) {}
    bool held_ = false;
};

// Waits for a free permit; waiters are served in the order they asked. The pool is created on
// first use and never closed, so this always ends with a permit.
WorkerPermit worker_pool_acquire();

// Permits not held at this moment (tests and diagnostics).
std::size_t worker_pool_available();

} // namespace orv::analytics
