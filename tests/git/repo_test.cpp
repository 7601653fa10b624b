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
    EXPECT_NE(r.error().display().find("git error: "), std::string::npos);
    EXPECT_NE(r.error().display().find("; class="), std::string::npos) << r.error().display();
}

} // namespace
} // namespace orv::git
