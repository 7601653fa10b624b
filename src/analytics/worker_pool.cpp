#include "analytics/worker_pool.hpp"

#include <condition_variable>
#include <mutex>

namespace orv::analytics {
namespace {

// A ticket semaphore: each waiter draws a number and is let in when its number comes up and a
// permit is free, which keeps the order of arrival.
struct Pool {
    std::mutex mu;
    std::condition_variable cv;
    std::size_t free = kWorkerPoolPermits;
    std::uint64_t next_ticket = 0;
    std::uint64_t serving = 0;
};

Pool& pool() {
    static Pool* p = new Pool; // never destroyed: permits may be given back during exit
    return *p;
}

} // namespace

WorkerPermit& WorkerPermit::operator=(WorkerPermit&& other) noexcept {
    if (this != &other) {
        release();
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

void WorkerPermit::release() {
    if (!held_) return;
    held_ = false;
    auto& p = pool();
    {
        std::lock_guard lock(p.mu);
        ++p.free;
    }
    p.cv.notify_all();
}

WorkerPermit worker_pool_acquire() {
    auto& p = pool();
    std::unique_lock lock(p.mu);
    const std::uint64_t ticket = p.next_ticket++;
    p.cv.wait(lock, [&] { return p.serving == ticket && p.free > 0; });
    --p.free;
    ++p.serving;
    lock.unlock();
    p.cv.notify_all(); // the next ticket may find a permit too
    return WorkerPermit(true);
}

std::size_t worker_pool_available() {
    auto& p = pool();
    std::lock_guard lock(p.mu);
    return p.free;
}

} // namespace orv::analytics
