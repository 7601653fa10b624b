#include "git/summary.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;
using test::TestRepo;

// What `git status --porcelain=v2 --branch` says, in the summary's terms.
struct GitSummary {
    std::string head, upstream;
    std::uint32_t ahead = 0, behind = 0;
    DirtyCounts dirty;
};

GitSummary git_summary(const TestRepo& repo) {
    GitSummary g;
    std::string out = repo.git({"status", "--porcelain=v2", "--branch", "-z"});
    for (auto line : text::split(out, '\0')) {
        std::string l(line);
        if (l.rfind("# branch.head ", 0) == 0) g.head = l.substr(14);
        if (l.rfind("# branch.upstream ", 0) == 0) g.upstream = l.substr(18);
        if (l.rfind("# branch.ab ", 0) == 0) {
            auto minus = l.find(" -");
            g.ahead = static_cast<std::uint32_t>(std::stoul(l.substr(13, minus - 13)));
            g.behind = static_cast<std::uint32_t>(std::stoul(l.substr(minus + 2)));
        }
        if (l.size() > 4 && (l[0] == '1' || l[0] == '2')) {
            if (l[2] != '.') ++g.dirty.staged;
            if (l[3] != '.') ++g.dirty.unstaged;
        }
        if (l.rfind("? ", 0) == 0) ++g.dirty.untracked;
        if (l.rfind("u ", 0) == 0) ++g.dirty.conflicted;
    }
    return g;
}

void expect_counts(const DirtyCounts& a, const DirtyCounts& b) {
    EXPECT_EQ(json::to_text(codec::encode(a)), json::to_text(codec::encode(b)));
}

TEST(GitHeadBranchAndRemote, UnbornBranchCountsTheWorkingTree) {
    test::TempHome home;
    TestRepo repo;
    repo.write("staged.txt", "s\n");
    repo.git({"add", "staged.txt"});
    for (int i = 0; i < 10; ++i)
        repo.write("folder/f" + std::to_string(i) + ".txt", "x\n");
    repo.write("loose.txt", "l\n");

    auto s = git_head_branch_and_remote(repo.str());
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(s->branch, "main");
    EXPECT_FALSE(s->detached);
    EXPECT_EQ(s->dirty.staged, 1u);
    EXPECT_EQ(s->dirty.untracked, 2u); // the folder counts once
    EXPECT_FALSE(s->upstream);
    EXPECT_FALSE(s->last_commit);
    EXPECT_EQ(s->name, repo.path().filename().string());
    EXPECT_EQ(s->path, repo.str());
    std::string json = json::to_text(codec::encode(*s));
    EXPECT_NE(json.find(R"("branch":"main","detached":false,"ahead":0,"behind":0,"upstream":null,)"
                        R"("dirty":{"staged":1,"unstaged":0,"untracked":2,"conflicted":0},"last_commit":null,)"
                        R"("remotes":[],"stashes":0})"),
              std::string::npos)
        << json;
    expect_counts(s->dirty, git_summary(repo).dirty);
}

TEST(GitHeadBranchAndRemote, AnUnbornBranchKeepsRefsHeadsInsideItsName) {
    test::TempHome home;
    TestRepo repo;
    repo.git({"symbolic-ref", "HEAD", "refs/heads/team/refs/heads/x"});
    auto s = git_head_branch_and_remote(repo.str());
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(s->branch, "team/refs/heads/x");
}

TEST(GitHeadBranchAndRemote, UpstreamAheadBehindAndCountersAgreeWithGit) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.write("move_me.txt", "a file that is going to be renamed, long enough to be similar\n");
    std::string base = repo.commit("base");
    repo.write("a.txt", "upstream\n");
    std::string upstream_tip = repo.commit("upstream only");
    repo.git({"reset", "-q", "--hard", base});
    repo.write("b.txt", "b\n");
    repo.commit("local one");
    repo.write("c.txt", "c\n");
    repo.commit("local two");
    repo.git({"remote", "add", "origin", "git@H:team/app.git"});
    repo.git({"remote", "add", "backup", "/srv/git/app.git"});
    repo.git({"update-ref", "refs/remotes/origin/main", upstream_tip});
    repo.git({"branch", "-q", "--set-upstream-to=origin/main"});

    repo.git({"mv", "move_me.txt", "moved.txt"});
    repo.write("b.txt", "staged\n");
    repo.git({"add", "b.txt"});
    repo.write("b.txt", "staged, then changed again\n");
    repo.write("c.txt", "unstaged\n");
    for (int i = 0; i < 10; ++i)
        repo.write("newfolder/f" + std::to_string(i) + ".txt", "x\n");

    auto s = git_head_branch_and_remote(repo.str(), {0});
    ASSERT_TRUE(s) << s.error().display();
    GitSummary g = git_summary(repo);
    EXPECT_EQ(s->branch, "main");
    EXPECT_EQ(s->upstream, "origin/main");
    EXPECT_EQ(g.upstream, "origin/main");
    EXPECT_EQ(s->ahead, 2u);
    EXPECT_EQ(s->behind, 1u);
    EXPECT_EQ(s->ahead, g.ahead);
    EXPECT_EQ(s->behind, g.behind);
    EXPECT_EQ(s->dirty.staged, 2u);   // the rename once, b.txt once
    EXPECT_EQ(s->dirty.unstaged, 2u); // b.txt again, c.txt
    EXPECT_EQ(s->dirty.untracked, 1u);
    expect_counts(s->dirty, g.dirty);
    ASSERT_TRUE(s->last_commit);
    EXPECT_EQ(s->last_commit->oid, repo.head());
    EXPECT_EQ(s->last_commit->summary, "local two");

    ASSERT_EQ(s->remotes.size(), 2u);
    EXPECT_EQ(json::to_text(codec::encode(s->remotes)),
              R"([{"name":"backup","url":"/srv/git/app.git","host":"unknown"},)"
              R"({"name":"origin","url":"git@H:team/app.git","host":"H"}])");
}

TEST(GitHeadBranchAndRemote, DetachedHeadConflictsAndStashes) {
    test::TempHome home;
    TestRepo repo;
    repo.write("f.txt", "base\n");
    std::string first = repo.commit("base");
    for (int i = 0; i < 3; ++i) {
        repo.write("f.txt", "stash " + std::to_string(i) + "\n");
        repo.git({"stash", "-q"});
    }
    repo.git({"checkout", "-q", "-b", "other"});
    repo.write("f.txt", "other\n");
    repo.commit("other");
    repo.git({"checkout", "-q", "main"});
    repo.write("f.txt", "main\n");
    repo.commit("main");
    EXPECT_NE(repo.try_git({"merge", "-q", "other"}).code, 0);

    auto conflicted = git_head_branch_and_remote(repo.str());
    ASSERT_TRUE(conflicted) << conflicted.error().display();
    EXPECT_EQ(conflicted->dirty.conflicted, 1u);
    EXPECT_EQ(conflicted->stashes, 3u);
    expect_counts(conflicted->dirty, git_summary(repo).dirty);

    repo.git({"merge", "--abort"});
    repo.git({"checkout", "-q", first});
    auto detached = git_head_branch_and_remote(repo.str());
    ASSERT_TRUE(detached) << detached.error().display();
    EXPECT_EQ(detached->branch, "HEAD");
    EXPECT_TRUE(detached->detached);
    EXPECT_FALSE(detached->upstream);
    ASSERT_TRUE(detached->last_commit);
    EXPECT_EQ(detached->last_commit->oid, first);
    EXPECT_EQ(git_summary(repo).head, "(detached)");
}

TEST(GitHeadBranchAndRemote, NamesAndFailures) {
    test::TempHome home;
    test::TempDir dir;
    fs::path odd = dir.path() / "repo-\xff";
    fs::create_directories(odd);
    test::git_in(odd, {"init", "-q", "-b", "main"});
    auto s = git_head_branch_and_remote(odd.string());
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(s->name, "?");

    TestRepo repo;
    auto trailing = git_head_branch_and_remote(repo.str() + "/");
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->name, repo.path().filename().string());
    EXPECT_EQ(trailing->path, repo.str() + "/");

    std::string nowhere = (dir.path() / "nothing").string();
    auto missing = git_head_branch_and_remote(nowhere);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "repo not found at " + nowhere);

    // A bare repository has no working tree to count.
    TestRepo bare(true);
    auto b = git_head_branch_and_remote(bare.str());
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().kind(), AppError::Kind::Git);
}

} // namespace
} // namespace orv::git
