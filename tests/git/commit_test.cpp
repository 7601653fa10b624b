#include "git/commit.hpp"

#include <gtest/gtest.h>

#include "git/file_read.hpp"

#include <git2.h>
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

void set_identity(const test::TestRepo& repo) {
    repo.git({"config", "user.name", "Committer"});
    repo.git({"config", "user.email", "committer@example.com"});
}

TEST(GitCommitStaged, RootCommitThenChildOnTheBranchHeadNames) {
    test::TempHome home;
    test::TestRepo repo;
    set_identity(repo);
    repo.write("a.txt", "a\n");
    repo.write("unstaged.txt", "u\n");
    repo.git({"add", "a.txt"});
    auto first = git_commit_staged(repo.str(), "\n\nfirst\n");
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_EQ(*first, repo.head());
    EXPECT_EQ(repo.git({"rev-parse", "refs/heads/main"}), *first + "\n");
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "1\n");
    // Committed untrimmed, leading blank lines and all.
    EXPECT_EQ(repo.git({"cat-file", "-p", "HEAD"}).substr(repo.git({"cat-file", "-p", "HEAD"}).find("\n\n") + 2),
              "\n\nfirst\n");
    EXPECT_EQ(repo.git({"log", "-1", "--format=%an <%ae>|%cn"}), "Committer <committer@example.com>|Committer\n");
    EXPECT_EQ(repo.git({"ls-tree", "--name-only", "HEAD"}), "a.txt\n");

    repo.write("a.txt", "b\n");
    repo.git({"add", "a.txt"});
    auto second = git_commit_staged(repo.str(), "second");
    ASSERT_TRUE(second);
    EXPECT_EQ(repo.git({"rev-parse", "HEAD^"}), *first + "\n");
    // The working tree is left alone.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "?? unstaged.txt\n");
}

TEST(GitCommitStaged, BlankMessageAndMissingIdentity) {
    test::TempHome home;
    test::TestRepo repo;
    auto blank = git_commit_staged(repo.str(), " \n\t ");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().kind(), AppError::Kind::Invalid);
    EXPECT_EQ(blank.error().display(), "invalid argument: commit message is empty");

    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    // libgit2 fixes its global and system configuration folders once per process: point them at
    // the empty temporary home so that no identity is found anywhere.
    git_libgit2_init();
    git_config_level_t levels[] = {GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_GLOBAL};
    std::vector<std::string> saved;
    for (auto level : levels) {
        git_buf buf = GIT_BUF_INIT;
        git_libgit2_opts(GIT_OPT_GET_SEARCH_PATH, level, &buf);
        saved.emplace_back(buf.ptr ? buf.ptr : "");
        git_buf_dispose(&buf);
        git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, home.path().c_str());
    }
    auto no_identity = git_commit_staged(repo.str(), "x");
    for (std::size_t i = 0; i < saved.size(); ++i)
        git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, levels[i], saved[i].c_str());
    ASSERT_FALSE(no_identity);
    EXPECT_EQ(no_identity.error().kind(), AppError::Kind::Git);
    EXPECT_EQ(git_commit_staged((repo.path() / "no").string(), "x").error().kind(), AppError::Kind::RepoNotFound);
}

TEST(GitFileTextAtRevision, ReadsAtRevisionsWithReplacementAndFailsAsGit) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("dir/a.txt", "old\n");
    repo.commit("one");
    repo.write("dir/a.txt", "new \xff\xfe end\n");
    repo.commit("two");

    EXPECT_EQ(*git_file_text_at_revision(repo.str(), "dir/a.txt", "   "), "new \xef\xbf\xbd\xef\xbf\xbd end\n");
    EXPECT_EQ(*git_file_text_at_revision(repo.str(), "dir\\a.txt", " HEAD~1 "), "old\n");
    for (auto [file, rev] : {std::pair<const char*, const char*>{"dir/a.txt", "nope"},
                             {"missing.txt", "HEAD"},
                             {"dir", "HEAD"},
                             {"/dir/a.txt", "HEAD"},
                             {"dir/a.txt", "HEAD^{tree}"}}) {
        auto r = git_file_text_at_revision(repo.str(), file, rev);
        ASSERT_FALSE(r) << file << " @ " << rev;
        EXPECT_EQ(r.error().kind(), AppError::Kind::Git) << file << " @ " << rev;
    }
}

} // namespace
} // namespace orv::git
