#include "git/index_ops.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/git_repo.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;
using test::TestRepo;

// `git status --porcelain` in one line per path, sorted, untracked files listed one by one.
std::string porcelain(const TestRepo& repo) {
    return repo.git({"status", "--porcelain", "--untracked-files=all", "--no-renames"});
}

TEST(GitStagePaths, StagesEditsNewFilesAndDeletionsAllOrNothing) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.write("gone.txt", "g\n");
    repo.commit("base");
    repo.write("a.txt", "edited\n");
    repo.write("new.txt", "n\n");
    repo.remove("gone.txt");
    fs::create_symlink("nowhere", repo.path() / "dangling");

    auto refused = git_stage_paths(repo.str(), {"a.txt", "b.txt"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(),
              "invalid argument: cannot stage 'b.txt': file does not exist and is not tracked");
    EXPECT_EQ(porcelain(repo), " M a.txt\n D gone.txt\n?? dangling\n?? new.txt\n");

    ASSERT_TRUE(git_stage_paths(repo.str(), {"a.txt", "new.txt", "gone.txt", "dangling"}));
    EXPECT_EQ(porcelain(repo), "M  a.txt\nA  dangling\nD  gone.txt\nA  new.txt\n");
    ASSERT_TRUE(git_stage_paths(repo.str(), {}));

    std::string nowhere = (repo.path() / "nothing").string();
    EXPECT_EQ(git_stage_paths(nowhere, {"a.txt"}).error().display(), "repo not found at " + nowhere);
}

TEST(GitStageAllChanges, StagesUnstagedAndUntrackedButNotConflicts) {
    test::TempHome home;
    TestRepo repo;
    repo.write("conflict.txt", "base\n");
    repo.write("edit.txt", "base\n");
    repo.write("old_name.txt", "a file renamed in the working tree only, with enough text to match\n");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "other"});
    repo.write("conflict.txt", "other\n");
    repo.commit("other");
    repo.git({"checkout", "-q", "main"});
    repo.write("conflict.txt", "main\n");
    repo.commit("main");
    EXPECT_NE(repo.try_git({"merge", "-q", "other"}).code, 0);
    repo.write("edit.txt", "edited\n");
    repo.write("dir/new.txt", "n\n");
    fs::rename(repo.path() / "old_name.txt", repo.path() / "new_name.txt");

    ASSERT_TRUE(git_stage_all_changes(repo.str()));
    // The rename's new name is staged with the removal of the old one.
    EXPECT_EQ(porcelain(repo), "UU conflict.txt\nA  dir/new.txt\nM  edit.txt\nA  new_name.txt\nD  old_name.txt\n");

    TestRepo clean;
    clean.write("a.txt", "a\n");
    clean.commit("a");
    auto index_before = fs::last_write_time(clean.path() / ".git/index");
    ASSERT_TRUE(git_stage_all_changes(clean.str()));
    EXPECT_EQ(fs::last_write_time(clean.path() / ".git/index"), index_before);
}

TEST(GitResetPaths, UnstagesToHeadOrOutOfTheIndex) {
    test::TempHome home;
    TestRepo unborn;
    unborn.write("a.txt", "a\n");
    unborn.write("b.txt", "b\n");
    unborn.git({"add", "."});
    ASSERT_TRUE(git_reset_paths(unborn.str(), {"a.txt", "not-in-index.txt"}));
    EXPECT_EQ(porcelain(unborn), "A  b.txt\n?? a.txt\n");
    EXPECT_TRUE(fs::exists(unborn.path() / "a.txt"));

    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.commit("base");
    repo.write("a.txt", "staged edit\n");
    repo.write("new.txt", "n\n");
    repo.git({"add", "."});
    ASSERT_TRUE(git_reset_paths(repo.str(), {"a.txt", "new.txt"}));
    EXPECT_EQ(porcelain(repo), " M a.txt\n?? new.txt\n");
    EXPECT_EQ(test::read_file(repo.path() / "a.txt"), "staged edit\n");

    auto nul = git_reset_paths(repo.str(), {std::string("a\0b", 3)});
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().kind(), AppError::Kind::Git);
    EXPECT_FALSE(git_reset_paths(repo.str(), {}));
}

TEST(GitDiscardPaths, RestoresHeadInIndexAndWorkingTree) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.write("b.txt", "b\n");
    repo.write("keep.txt", "k\n");
    repo.commit("base");
    repo.write("a.txt", "staged\n");
    repo.git({"add", "a.txt"});
    repo.write("a.txt", "staged, then edited\n");
    repo.remove("b.txt");
    repo.write("keep.txt", "left alone\n");
    repo.write("untracked.txt", "u\n");

    ASSERT_TRUE(git_discard_paths(repo.str(), {"a.txt", "b.txt", "untracked.txt"}));
    EXPECT_EQ(test::read_file(repo.path() / "a.txt"), "a\n");
    EXPECT_EQ(test::read_file(repo.path() / "b.txt"), "b\n");
    EXPECT_EQ(porcelain(repo), " M keep.txt\n?? untracked.txt\n");
    EXPECT_FALSE(git_discard_paths(repo.str(), {}));
}

TEST(GitAddToGitignore, AppendsOneEscapedAnchoredLine) {
    test::TempHome home;
    TestRepo repo;
    auto added = git_add_to_gitignore(repo.str(), "build\\out dir\\[x].log");
    ASSERT_TRUE(added) << added.error().display();
    EXPECT_TRUE(*added);
    EXPECT_EQ(test::read_file(repo.path() / ".gitignore"), "/build/out\\ dir/\\[x\\].log\n");
    EXPECT_FALSE(*git_add_to_gitignore(repo.str(), "build/out dir/[x].log"));
    EXPECT_EQ(test::read_file(repo.path() / ".gitignore"), "/build/out\\ dir/\\[x\\].log\n");

    // The escaped line is one git itself reads as exactly that path.
    repo.write("build/out dir/[x].log", "x\n");
    repo.write("build/out dir/x.log", "x\n");
    EXPECT_EQ(porcelain(repo), "?? .gitignore\n?? \"build/out dir/x.log\"\n");

    repo.write(".gitignore", "a\r\nb");
    EXPECT_TRUE(*git_add_to_gitignore(repo.str(), "c!#*?.txt"));
    EXPECT_EQ(test::read_file(repo.path() / ".gitignore"), "a\r\nb\r\n/c\\!\\#\\*\\?.txt\r\n");

    for (std::string bad : {"../x", "./x", "a//b", "C:\\x", "/x", "", "a/", "a/./b", "a/.."}) {
        auto r = git_add_to_gitignore(repo.str(), bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().display(), "invalid argument: file must be a repository-relative path") << bad;
    }

    // A line break would add a second, unanchored pattern: refused, nothing written.
    const std::string before = test::read_file(repo.path() / ".gitignore");
    for (std::string bad : {"dir/a\nnode_modules", "a\rb", "tail\n"}) {
        auto r = git_add_to_gitignore(repo.str(), bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().display(), "invalid argument: file name must not contain a line break") << bad;
    }
    EXPECT_EQ(test::read_file(repo.path() / ".gitignore"), before);

    repo.write(".gitignore", "bad \xff byte\n");
    auto unreadable = git_add_to_gitignore(repo.str(), "x");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind(), AppError::Kind::Io);

    TestRepo bare(true);
    EXPECT_EQ(git_add_to_gitignore(bare.str(), "x").error().display(),
              "invalid argument: bare repositories do not have a .gitignore");
}

// A committed link to a folder outside the repository: staging must not take in what lies
// behind it, and discarding must not write through it. git refuses such paths, and so does
// every operation here, before anything changes.
TEST(GitPathOperations, RefusePathsThroughALinkedFolder) {
    test::TempHome home;
    test::TempDir outside;
    test::write_file(outside / "f.txt", "outside\n");
    TestRepo repo;
    repo.write("d/f.txt", "committed\n");
    fs::create_directory_symlink(outside.path(), repo.path() / "linkdir");
    repo.commit("base");
    fs::remove_all(repo.path() / "d");
    fs::create_directory_symlink(outside.path(), repo.path() / "d");
    const std::string index_before = test::read_file(repo.path() / ".git/index");

    auto refused = [&](const auto& r, const std::string& path) {
        EXPECT_EQ(r ? std::string("done") : r.error().display(),
                  "invalid argument: path '" + path + "' is beyond a symbolic link");
    };
    refused(git_stage_paths(repo.str(), {"linkdir/f.txt"}), "linkdir/f.txt");
    refused(git_stage_paths(repo.str(), {"d/f.txt"}), "d/f.txt");
    refused(git_reset_paths(repo.str(), {"linkdir/f.txt"}), "linkdir/f.txt");
    refused(git_discard_paths(repo.str(), {"d/f.txt"}), "d/f.txt");
    refused(git_discard_paths(repo.str(), {"x.txt", "d/sub/f.txt"}), "d/sub/f.txt");
    refused(git_add_to_gitignore(repo.str(), "linkdir/f.txt"), "linkdir/f.txt");

    EXPECT_EQ(test::read_file(outside / "f.txt"), "outside\n");
    EXPECT_EQ(test::read_file(repo.path() / ".git/index"), index_before);
    EXPECT_EQ(repo.git({"ls-files", "-s", "linkdir"}).substr(0, 6), "120000") << "the link's entry stays";
    EXPECT_FALSE(fs::exists(repo.path() / ".gitignore"));

    // A .gitignore that is a link is neither read nor written through.
    test::write_file(outside / "ignore", "kept\n");
    fs::create_symlink(outside / "ignore", repo.path() / ".gitignore");
    auto linked = git_add_to_gitignore(repo.str(), "x.txt");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().display().rfind("io error: ", 0), 0u) << linked.error().display();
    EXPECT_EQ(test::read_file(outside / "ignore"), "kept\n");

    // The link itself is a path like any other.
    ASSERT_TRUE(git_stage_paths(repo.str(), {"d"}));
    EXPECT_EQ(repo.git({"ls-files", "-s", "d"}).substr(0, 6), "120000");
}

TEST(LfsPatternsValidate, TrimsJoinsAndRefusesCommas) {
    EXPECT_EQ(*lfs_patterns_validate({"  *.psd ", "", "\t", "*.zip"}), "*.psd,*.zip");
    EXPECT_EQ(lfs_patterns_validate({" ", ""}).error().display(), "invalid argument: no patterns provided");
    EXPECT_EQ(lfs_patterns_validate({}).error().display(), "invalid argument: no patterns provided");
    EXPECT_EQ(lfs_patterns_validate({"*.a", " *.{png,jpg} "}).error().display(),
              "invalid argument: pattern '*.{png,jpg}' contains a comma; pass patterns separately");
}

TEST(FileExtensionKey, LowerCasedLastExtension) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {"Photo.PNG", ".png"},    {"archive.tar.gz", ".gz"}, {".gitignore", ".gitignore"},
        {"Makefile", "(no ext)"}, {"name.", "(no ext)"},     {"Ä.ÖL", ".öl"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(file_extension_key(name), key) << name;
}

} // namespace
} // namespace orv::git
