#include "git/worktree_path.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;

TEST(GitWorktreePathCheck, FoldersOnTheWayMustNotBeLinks) {
    test::TempDir root;
    fs::create_directories(root / "real/sub");
    test::write_file(root / "file.txt", "f");
    fs::create_directory_symlink("real", root / "inlink");

    const std::pair<std::string, const char*> cases[] = {
        {"real/sub/f.txt", nullptr},
        {"inlink", nullptr}, // the link itself is a path git tracks
        {"not/there/yet.txt", nullptr},
        {"file.txt/x", nullptr}, // below a file nothing exists, so nothing can be a link
        {"./real//f.txt", nullptr},
        {"inlink/f.txt", "is beyond a symbolic link"},
        {"real/../inlink/f.txt", "is outside the working tree"},
        {"inlink/", "is beyond a symbolic link"},
        {"inlink/.", "is beyond a symbolic link"},
        {"../x", "is outside the working tree"},
        {"/etc/passwd", "is outside the working tree"},
    };
    for (const auto& [rel, refusal] : cases) {
        auto r = git_worktree_path_check(root.path().string(), rel);
        if (!refusal) {
            EXPECT_TRUE(r) << rel << ": " << r.error().display();
            continue;
        }
        ASSERT_FALSE(r) << rel;
        EXPECT_EQ(r.error().display(), "invalid argument: path '" + rel + "' " + refusal);
    }
}

} // namespace
} // namespace orv::git
