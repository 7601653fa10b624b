#include "git/git.hpp"

#include <gtest/gtest.h>

#include "support/git_repo.hpp"

namespace orv::git {
namespace {

TEST(GitOpenRepo, OpensRootsGitFoldersAndBareRepositoriesOnly) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("src/a.txt", "a\n");
    repo.commit("first");
    test::TestRepo bare(true);

    EXPECT_TRUE(git_open_repo(repo.str()));
    EXPECT_TRUE(git_open_repo((repo.path() / ".git").string()));
    EXPECT_TRUE(git_open_repo(bare.str()));

    for (std::string p : {(repo.path() / "src").string(), (repo.path() / "src").string() + "/",
                          (repo.path() / "missing").string(), std::string("relative/nowhere")}) {
        auto r = git_open_repo(p);
        ASSERT_FALSE(r) << p;
        EXPECT_EQ(r.error().kind(), AppError::Kind::RepoNotFound);
        EXPECT_EQ(r.error().display(), "repo not found at " + p);
    }
}

TEST(GitOpenRepo, OtherFailuresKeepLibgit2ClassAndCode) {
    test::TempHome home;
    test::TestRepo repo;
    // A configuration file that does not parse makes the repository unreadable.
    test::write_file(repo.path() / ".git" / "config", "[core\n");
    auto r = git_open_repo(repo.str());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), AppError::Kind::Git);
    EXPECT_EQ(r.error().git_failure(), (GitFailure{GIT_ERROR_CONFIG, GIT_ERROR}));
    EXPECT_TRUE(r.error().display().starts_with("git error: ")) << r.error().display();
    EXPECT_TRUE(r.error().display().ends_with("; class=Config (7)")) << r.error().display();

    test::write_file(repo.path() / ".git" / "config", "");
    auto opened = git_open_repo(repo.str());
    ASSERT_TRUE(opened) << opened.error().display();
    git_object* obj = nullptr;
    const auto missing = check(git_revparse_single(&obj, opened->get(), "no-such-branch"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().git_failure(), (GitFailure{GIT_ERROR_REFERENCE, GIT_ENOTFOUND}));
    EXPECT_EQ(missing.error().display(), "git error: revspec 'no-such-branch' not found; class=Reference (4); "
                                         "code=NotFound (-3)");
}

} // namespace
} // namespace orv::git
