// Every command that takes a repository-relative path refuses one that leads through a linked
// folder, as git does, before it reads or writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/json.hpp"
#include "repo/status_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

namespace fs = std::filesystem;
using test::read_file;

struct RepoPathLinks : status_calls::RepoFixture {};

TEST_F(RepoPathLinks, RefusedByEveryCommandThatTakesAPath) {
    repo.write("real/f.txt", "inside\n");
    repo.commit("base");
    // The link stays inside the repository: not leaving it is not enough.
    fs::create_directory_symlink("real", repo.path() / "inlink");
    const std::string index_before = read_file(repo.path() / ".git/index");

    struct Call {
        const char* command;
        Json args;
    };
    const Call calls[] = {
        {"repo_stage", {{"files", {"inlink/f.txt"}}}},
        {"repo_unstage", {{"files", {"inlink/f.txt"}}}},
        {"repo_discard", {{"files", {"inlink/f.txt"}}}},
        {"repo_add_to_gitignore", {{"file", "inlink/f.txt"}}},
        {"repo_diff_file", {{"file", "inlink/f.txt"}, {"staged", false}}},
        {"repo_diff_pair", {{"file", "inlink/f.txt"}, {"staged", false}}},
        {"repo_view_file", {{"rel", "inlink/f.txt"}}},
        {"repo_browse_dir", {{"rel", "inlink/."}}},
        {"reveal_repo_file", {{"file", "inlink/f.txt"}}},
        {"conflict_versions", {{"file", "inlink/f.txt"}}},
        {"conflict_resolve_with", {{"file", "inlink/f.txt"}, {"source", "ours"}}},
        {"conflict_resolve_with_content", {{"file", "inlink/f.txt"}, {"content", "x"}}},
        {"submodule_add",
         {{"url", "https://example.invalid/s.git"}, {"targetPath", "inlink/sub"}, {"branch", nullptr}}},
    };
    for (const auto& c : calls) {
        const std::string e = err(c.command, c.args);
        EXPECT_NE(e.find("' is beyond a symbolic link"), std::string::npos) << c.command << ": " << e;
    }
    EXPECT_EQ(read_file(repo.path() / "real/f.txt"), "inside\n");
    EXPECT_EQ(read_file(repo.path() / ".git/index"), index_before);
    EXPECT_FALSE(fs::exists(repo.path() / ".gitignore"));
    EXPECT_FALSE(fs::exists(repo.path() / "real/sub"));

    // The same paths without the link are fine.
    EXPECT_EQ(ok("repo_view_file", {{"rel", "real/f.txt"}})["content"], "inside\n");
    EXPECT_EQ(ok("repo_diff_pair", {{"file", "real/f.txt"}, {"staged", false}})["modified"], "inside\n");
}

} // namespace
} // namespace orv::repo
