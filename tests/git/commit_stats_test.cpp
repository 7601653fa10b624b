#include "git/commit_stats.hpp"

#include <gtest/gtest.h>

#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using test::TestRepo;

std::vector<CommitStats> walk(const TestRepo& repo, const std::optional<std::string>& hidden = std::nullopt) {
    std::vector<CommitStats> out;
    auto r = git_commit_stats_walk(repo.str(), repo.head(), hidden, [&](CommitStats&& c) -> Result<void> {
        out.push_back(std::move(c));
        return {};
    });
    EXPECT_TRUE(r) << r.error().display();
    return out;
}

std::vector<std::string> summaries(const std::vector<CommitStats>& list) {
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.summary);
    return out;
}

TEST(CommitStatsWalk, CountsLinesPerFileAgainstTheFirstParentAndNoneForAMerge) {
    TestRepo repo;
    repo.write("a.txt", "1\n2\n");
    repo.commit("root");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.write("side.txt", "s\n");
    repo.commit("side");
    repo.git({"checkout", "-q", "main"});
    repo.write("a.txt", "1\nchanged\n");
    repo.write("b.txt", "x\ny\nz\n");
    repo.commit("change");
    repo.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});

    auto list = walk(repo);
    ASSERT_EQ(summaries(list), (std::vector<std::string>{"merge", "change", "side", "root"}));
    const auto& merge = list[0];
    EXPECT_EQ(merge.parent_count, 2u);
    EXPECT_TRUE(merge.files.empty());

    const auto& change = list[1];
    EXPECT_EQ(change.parent_count, 1u);
    ASSERT_EQ(change.files.size(), 2u);
    EXPECT_EQ(change.files[0].path, "a.txt");
    EXPECT_EQ(change.files[0].additions, 1);
    EXPECT_EQ(change.files[0].deletions, 1);
    EXPECT_EQ(change.files[1].path, "b.txt");
    EXPECT_EQ(change.files[1].additions, 3);
    EXPECT_EQ(change.files[1].deletions, 0);
    EXPECT_EQ(change.author_name, "Test Author");

    const auto& root = list[3];
    EXPECT_EQ(root.parent_count, 0u);
    ASSERT_EQ(root.files.size(), 1u);
    EXPECT_EQ(root.files[0].additions, 2) << "a root commit counts against the empty tree";
}

TEST(CommitStatsWalk, AHiddenCommitEndsTheWalkUnlessItCannotBeUsed) {
    TestRepo repo;
    std::vector<std::string> ids;
    for (const char* m : {"one", "two", "three"}) {
        repo.write("f.txt", m);
        ids.push_back(repo.commit(m));
    }
    EXPECT_EQ(summaries(walk(repo, ids[0])), (std::vector<std::string>{"three", "two"}));
    EXPECT_EQ(summaries(walk(repo, ids[2])), std::vector<std::string>{});
    const std::vector<std::string> whole{"three", "two", "one"};
    EXPECT_EQ(summaries(walk(repo, "not an id")), whole);
    EXPECT_EQ(summaries(walk(repo, std::string(40, 'e'))), whole) << "a head that is gone";
}

TEST(CommitStatsWalk, AFailedVisitEndsTheWalkWithItsError) {
    TestRepo repo;
    repo.write("f.txt", "1");
    repo.commit("one");
    repo.write("f.txt", "2");
    repo.commit("two");
    int visits = 0;
    auto r = git_commit_stats_walk(repo.str(), repo.head(), std::nullopt, [&](CommitStats&&) -> Result<void> {
        ++visits;
        return fail(AppError::other("store full"));
    });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "store full");
    EXPECT_EQ(visits, 1);
}

TEST(CommitStatsHeadAndTags, HeadIdAndTheCommitsTagsLeadTo) {
    TestRepo repo;
    auto unborn = git_head_commit_oid(repo.str());
    ASSERT_TRUE(unborn) << unborn.error().display();
    EXPECT_EQ(*unborn, std::nullopt);

    repo.write("f.txt", "1");
    const std::string first = repo.commit("one");
    repo.write("f.txt", "2");
    const std::string second = repo.commit("two");
    EXPECT_EQ(*git_head_commit_oid(repo.str()), second);

    repo.git({"tag", "light", first});
    repo.git({"tag", "-a", "-m", "annotated", "v2"});
    const std::string tree = repo.git({"rev-parse", "HEAD^{tree}"}).substr(0, 40);
    repo.git({"tag", "on-a-tree", tree});
    auto tags = git_tag_commits(repo.str());
    ASSERT_TRUE(tags) << tags.error().display();
    ASSERT_EQ(tags->size(), 2u) << "a tag on a tree leads to no commit";
    EXPECT_EQ((*tags)[0].name, "light");
    EXPECT_EQ((*tags)[0].oid, first);
    EXPECT_EQ((*tags)[1].name, "v2");
    EXPECT_EQ((*tags)[1].oid, second);
    EXPECT_GT((*tags)[1].time, (*tags)[0].time);

    test::TempDir plain;
    auto none = git_head_commit_oid(plain.path().string());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind(), AppError::Kind::RepoNotFound);
}

} // namespace
} // namespace orv::git
