// One repository's sync into the analytics store.
#include "analytics/sync.hpp"

#include <gtest/gtest.h>

#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::analytics {
namespace {

using test::TestRepo;

TEST(AnalyticsSync, AShallowCloneIsSyncedUpToItsBoundaryThenIncrementally) {
    test::TempHome home;
    TestRepo source;
    for (const char* m : {"one", "two", "three"}) {
        source.write("f.txt", m);
        source.commit(m);
    }
    TestRepo clone(source, 2);
    auto first = sync_repo(clone.str(), std::nullopt);
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_EQ(*first, 2u) << "the two commits git log lists";

    clone.write("g.txt", "g");
    clone.commit("local");
    auto next = sync_repo(clone.str(), std::nullopt);
    ASSERT_TRUE(next) << next.error().display();
    EXPECT_EQ(*next, 1u);
}

} // namespace
} // namespace orv::analytics
