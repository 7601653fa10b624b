#include "startup/recent_commits.hpp"

#include <gtest/gtest.h>

#include "core/process.hpp"
#include "git/git.hpp"
#include "support/git_repo.hpp"

namespace orv::startup {
namespace {

using test::TestRepo;

std::vector<std::string> summaries(const std::vector<CommitEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e.summary);
    return out;
}

TEST(RecentHeadCommits, ListsNewestFirstUpToTheLimit) {
    TestRepo repo;
    auto empty = recent_head_commits(repo.str(), 10);
    ASSERT_TRUE(empty) << empty.error().display();
    EXPECT_TRUE(empty->empty()); // unborn branch

    std::vector<std::string> ids;
    for (const char* m : {"one", "two", "three"}) {
        repo.write("f.txt", m);
        ids.push_back(repo.commit(m));
    }
    EXPECT_EQ(summaries(*recent_head_commits(repo.str(), 10)), (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_EQ(summaries(*recent_head_commits(repo.str(), 2)), (std::vector<std::string>{"three", "two"}));
    EXPECT_TRUE(recent_head_commits(repo.str(), 0)->empty());

    auto newest = recent_head_commits(repo.str(), 1)->at(0);
    EXPECT_EQ(newest.oid, ids[2]);
    EXPECT_EQ(newest.short_oid, ids[2].substr(0, 8));
    EXPECT_EQ(newest.author_name, "Test Author");
    EXPECT_EQ(newest.parents, std::vector<std::string>{ids[1]});
    EXPECT_EQ(codec::encode(newest).dump().substr(0, 8), R"({"oid":")");
}

TEST(RecentHeadCommits, AShallowCloneEndsAtItsBoundaryCommit) {
    TestRepo source;
    for (const char* m : {"one", "two", "three"}) {
        source.write("f.txt", m);
        source.commit(m);
    }
    TestRepo clone(source, 2);
    auto list = recent_head_commits(clone.str(), 10);
    ASSERT_TRUE(list) << list.error().display();
    EXPECT_EQ(summaries(*list), (std::vector<std::string>{"three", "two"}));
    EXPECT_TRUE(list->back().parents.empty());
}

TEST(RecentHeadCommits, MergeListsBothParentsFirstParentFirst) {
    TestRepo repo;
    repo.write("a.txt", "a");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.write("b.txt", "b");
    auto side = repo.commit("side");
    repo.git({"checkout", "-q", "main"});
    repo.write("c.txt", "c");
    auto main_tip = repo.commit("main");
    repo.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});
    auto merge = recent_head_commits(repo.str(), 1);
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->at(0).parents, (std::vector<std::string>{main_tip, side}));
}

TEST(RecentHeadCommits, TextsInAnotherEncodingAreReplacedNotDropped) {
    // Written as a raw object: git itself would re-encode such bytes on commit.
    TestRepo repo;
    auto tree = repo.git({"hash-object", "-t", "tree", "-w", "/dev/null"});
    tree.pop_back();
    process::Options o;
    o.argv = {"git", "hash-object", "-t", "commit", "-w", "--stdin"};
    o.cwd = repo.path();
    o.stdin_data = "tree " + tree + "\nauthor Ren\xe9 <r@example.com> 1700000000 +0000\n" +
                   "committer C <c@example.com> 1700000000 +0000\n\ncaf\xe9\n";
    auto id = process::run(o);
    ASSERT_TRUE(id && id->success());
    repo.git({"update-ref", "refs/heads/main", id->out.substr(0, 40)});

    auto e = recent_head_commits(repo.str(), 1)->at(0);
    EXPECT_EQ(e.summary, "caf\uFFFD");
    EXPECT_EQ(e.author_name, "Ren\uFFFD");
    EXPECT_EQ(e.author_email, "r@example.com");
    EXPECT_EQ(e.timestamp, 1700000000);
}

TEST(RecentHeadCommits, APathWithoutARepositoryFailsAsOpeningDoes) {
    test::TempDir dir;
    auto r = recent_head_commits(dir.path().string(), 5);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), git::git_open_repo(dir.path().string()).error().display());
}

} // namespace
} // namespace orv::startup
