#include <future>

#include "fixture.hpp"
#include "runtime/runtime.hpp"

namespace orv::workspace::test {
namespace {

using ConcurrencyTest = WorkspaceFixture;

// Twenty tag additions started at once through the dispatcher's task mode: every one is in
// the store and in the file afterwards.
TEST_F(ConcurrencyTest, ParallelTagAdditionsLoseNoUpdate) {
    constexpr int kCalls = 20;
    std::vector<std::promise<dispatch::Reply>> replies(kCalls);
    std::vector<std::future<dispatch::Reply>> answers;
    for (auto& p : replies)
        answers.push_back(p.get_future());
    for (int i = 0; i < kCalls; ++i) {
        dispatch::Invocation inv{
            "repo_meta_tag_add",
            {{"req", {{"path", i % 2 ? "/a" : "/b"}, {"tag", "t" + std::to_string(i)}}}},
            false,
            [&p = replies[static_cast<std::size_t>(i)]](dispatch::Reply r) { p.set_value(std::move(r)); }};
        ASSERT_TRUE(dispatch::dispatch_command(std::move(inv), app));
    }
    for (auto& a : answers) {
        auto r = a.get();
        EXPECT_TRUE(r.ok) << r.value.dump();
    }
    auto in_file = file_json()["repo_meta"];
    EXPECT_EQ(in_file["/a"]["tags"].size() + in_file["/b"]["tags"].size(), std::size_t{kCalls});
    workspace_store().reset();
    auto reread = workspace_store_snapshot();
    EXPECT_EQ(reread.repo_meta["/a"].tags.size(), 10u);
    EXPECT_EQ(reread.repo_meta["/b"].tags.size(), 10u);
}

} // namespace
} // namespace orv::workspace::test
