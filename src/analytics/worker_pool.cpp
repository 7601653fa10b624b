#include "analytics/worker_pool.hpp"

namespace orv::analytics {
namespace {

runtime::Semaphore& pool() {
    // Never destroyed: permits may be given back during exit.
    static auto* p = new runtime::Semaphore(kWorkerPoolPermits);
    return *p;
}

} // namespace

runtime::Semaphore::Permit worker_pool_acquire() { return pool().acquire(); }

std::size_t worker_pool_available() { return pool().available(); }

} // namespace orv::analytics
