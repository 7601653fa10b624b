// The first-come semaphore: waiters let in in the order they asked.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/semaphore.hpp"
#include "support/eventually.hpp"

namespace orv::runtime {
namespace {

using test::eventually;

TEST(Semaphore, WaitersAreServedInArrivalOrder) {
    // Owned by the waiters too: the last of them may still be returning when the test ends.
    struct Shared {
        Semaphore semaphore{1};
        std::mutex mu;
        std::vector<int> order;
        std::promise<void> all_done;
        std::atomic<int> finished{0};
    };
    auto s = std::make_shared<Shared>();
    auto first = s->semaphore.acquire();
    for (int i = 0; i < 3; ++i) {
        spawn_blocking([s, i] {
            {
                auto p = s->semaphore.acquire();
                std::lock_guard lock(s->mu);
                s->order.push_back(i);
            }
            if (++s->finished == 3) s->all_done.set_value();
        });
        ASSERT_TRUE(eventually([&] { return s->semaphore.waiting() == static_cast<std::size_t>(i + 1); }));
    }
    first.release();
    s->all_done.get_future().get();
    EXPECT_EQ(s->order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s->semaphore.available(), 1u);
}

} // namespace
} // namespace orv::runtime
