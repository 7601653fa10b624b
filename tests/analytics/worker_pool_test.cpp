// The process-wide worker pool: a fixed number of permits, waiters let in as permits come back.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "analytics/worker_pool.hpp"

namespace orv::analytics {
namespace {

TEST(WorkerPool, AWaiterGetsThePermitThatComesBack) {
    ASSERT_EQ(worker_pool_available(), kWorkerPoolPermits);
    std::vector<runtime::Semaphore::Permit> held;
    for (std::size_t i = 0; i < kWorkerPoolPermits; ++i) held.push_back(worker_pool_acquire());
    EXPECT_EQ(worker_pool_available(), 0u);

    std::promise<void> got;
    auto waiter = std::async(std::launch::async, [&] {
        auto permit = worker_pool_acquire();
        got.set_value();
        return permit.held();
    });
    auto got_future = got.get_future();
    // Moving a permit hands it over without giving it back; releasing twice gives back once.
    auto moved = std::move(held.back());
    held.pop_back();
    EXPECT_EQ(worker_pool_available(), 0u);
    moved.release();
    moved.release();
    got_future.wait();
    EXPECT_TRUE(waiter.get());

    held.clear();
    EXPECT_EQ(worker_pool_available(), kWorkerPoolPermits);
}

} // namespace
} // namespace orv::analytics
