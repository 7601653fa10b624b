// Staging, unstaging, discarding, ignoring and committing through the command table, against
// real repositories; a refused request leaves the index, the ignore file and HEAD as they were.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "repo/merge_conflict.hpp"
#include "repo/status_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using test::read_file;
using test::TestRepo;
using test::write_file;
namespace fs = std::filesystem;

using status_calls::call;

struct RepoStaging : status_calls::RepoFixture {
    // "XY path" lines of git's own view of the status.
    std::string status() { return repo.git({"status", "--porcelain", "--untracked-files=all"}); }
    std::string index_bytes() { return read_file(repo.path() / ".git" / "index"); }
};

TEST_F(RepoStaging, StageAddsFilesAndStagesDeletionsAllOrNothing) {
    repo.write("kept.txt", "kept\n");
    repo.write("gone.txt", "gone\n");
    repo.commit("base");
    repo.remove("gone.txt");
    repo.write("new.txt", "new\n");

    const std::string before = index_bytes();
    EXPECT_EQ(err("repo_stage", {{"files", {"new.txt", "nowhere.txt"}}}),
              "invalid argument: cannot stage 'nowhere.txt': file does not exist and is not tracked");
    EXPECT_EQ(index_bytes(), before) << "the entry before the failing one is not staged either";

    EXPECT_TRUE(ok("repo_stage", {{"files", Json::array()}}).is_null());
    EXPECT_TRUE(ok("repo_stage", {{"files", {"new.txt", "gone.txt"}}}).is_null());
    EXPECT_EQ(status(), "D  gone.txt\nA  new.txt\n");

    EXPECT_EQ(err("repo_stage", {{"files", {std::string("kept.txt\0x", 10)}}}),
              "invalid argument: path contains a NUL character");
    EXPECT_EQ(call("repo_stage", {{"path", repo.str()}, {"files", {"a", 1}}}).value,
              "invalid args `files` for command `repo_stage`: invalid type: integer `1`, expected a string");
}

TEST_F(RepoStaging, StagingAConflictedFileResolvesIt) {
    test::merge_with_conflicts(repo, {"f.txt"});
    repo.write("f.txt", "resolved\n");
    EXPECT_TRUE(ok("repo_stage", {{"files", {"f.txt"}}}).is_null());
    EXPECT_EQ(status(), "M  f.txt\n");
}

TEST_F(RepoStaging, StagingTheOldPathOfAWorkingTreeRenameStagesOnlyTheDeletion) {
    repo.write("a.txt", "a file with enough content to be found again\n");
    repo.commit("base");
    fs::rename(repo.path() / "a.txt", repo.path() / "b.txt");
    auto files = ok("repo_files", Json::object());
    ASSERT_EQ(files["unstaged"].size(), 1u) << files.dump();
    EXPECT_EQ(files["unstaged"][0]["path"], "a.txt");
    EXPECT_EQ(files["unstaged"][0]["status_code"], " R");
    ok("repo_stage", {{"files", {"a.txt"}}});
    EXPECT_EQ(status(), "D  a.txt\n?? b.txt\n");
}

TEST_F(RepoStaging, UnstageResetsToHeadOrLeavesTheIndexBeforeTheFirstCommit) {
    repo.write("first.txt", "1\n");
    repo.git({"add", "first.txt"});
    EXPECT_TRUE(ok("repo_unstage", {{"files", {"first.txt", "never-added.txt"}}}).is_null());
    EXPECT_EQ(status(), "?? first.txt\n");

    repo.commit("base");
    repo.write("first.txt", "changed\n");
    repo.write("added.txt", "added\n");
    repo.git({"add", "."});
    EXPECT_TRUE(ok("repo_unstage", {{"files", {"first.txt", "added.txt"}}}).is_null());
    EXPECT_EQ(status(), " M first.txt\n?? added.txt\n");
    EXPECT_EQ(read_file(repo.path() / "added.txt"), "added\n") << "the working tree is not touched";
}

TEST_F(RepoStaging, DiscardRestoresHeadAndFailsWithoutCommits) {
    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    EXPECT_EQ(err("repo_discard", {{"files", {"a.txt"}}}).rfind("git error: ", 0), 0u);

    repo.commit("base");
    repo.write("a.txt", "local change\n");
    repo.write("untracked.txt", "stays\n");
    EXPECT_TRUE(ok("repo_discard", {{"files", {"a.txt", "untracked.txt"}}}).is_null());
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "a\n");
    EXPECT_EQ(status(), "?? untracked.txt\n");
}

// A listed name is a path, never a pattern: it reaches that path and what lies below it.
TEST_F(RepoStaging, UnstageAndDiscardTakeListedPathsLiterally) {
    repo.write("x1.txt", "1\n");
    repo.write("x2.txt", "2\n");
    repo.write("dir/y.txt", "y\n");
    repo.commit("base");
    repo.write("x1.txt", "one\n");
    repo.write("x2.txt", "two\n");
    repo.write("dir/y.txt", "why\n");
    repo.git({"add", "."});

    EXPECT_TRUE(ok("repo_unstage", {{"files", {"x*.txt", "x?.txt", "[x]1.txt"}}}).is_null());
    EXPECT_EQ(status(), "M  dir/y.txt\nM  x1.txt\nM  x2.txt\n");
    EXPECT_TRUE(ok("repo_discard", {{"files", {"x*.txt", "*"}}}).is_null());
    EXPECT_EQ(status(), "M  dir/y.txt\nM  x1.txt\nM  x2.txt\n");

    EXPECT_TRUE(ok("repo_unstage", {{"files", {"dir"}}}).is_null());
    EXPECT_EQ(status(), " M dir/y.txt\nM  x1.txt\nM  x2.txt\n");
    EXPECT_TRUE(ok("repo_discard", {{"files", {"dir"}}}).is_null());
    EXPECT_EQ(read_file(repo.path() / "dir/y.txt"), "y\n");

    // An empty list would reach every path: refused, and nothing changes.
    const std::string before = index_bytes();
    for (const std::string command : {"repo_unstage", "repo_discard"})
        EXPECT_EQ(err(command, {{"files", Json::array()}}), "invalid argument: no paths given") << command;
    EXPECT_EQ(index_bytes(), before);
    EXPECT_EQ(read_file(repo.path() / "x1.txt"), "one\n");
}

TEST_F(RepoStaging, UnstagingAConflictedFileTakesHeadsVersionAndEndsTheConflict) {
    test::merge_with_conflicts(repo, {"f.txt", "g.txt"});
    ASSERT_EQ(status(), "UU f.txt\nUU g.txt\n");
    EXPECT_TRUE(ok("repo_unstage", {{"files", {"f.txt"}}}).is_null());
    EXPECT_EQ(status(), " M f.txt\nUU g.txt\n");
    EXPECT_EQ(repo.git({"show", ":f.txt"}), "main\n");
}

TEST_F(RepoStaging, AddToGitignoreWritesOneAnchoredEscapedLine) {
    repo.commit("base");
    const fs::path ignore = repo.path() / ".gitignore";
    EXPECT_EQ(ok("repo_add_to_gitignore", {{"file", "build\\out.log"}}), true);
    EXPECT_EQ(read_file(ignore), "/build/out.log\n") << "a missing file is created";
    EXPECT_EQ(ok("repo_add_to_gitignore", {{"file", "my notes#1.txt"}}), true);
    EXPECT_EQ(ok("repo_add_to_gitignore", {{"file", "[a]*?!.txt"}}), true);
    EXPECT_EQ(ok("repo_add_to_gitignore", {{"file", "my notes#1.txt"}}), false);
    EXPECT_EQ(read_file(ignore), "/build/out.log\n/my\\ notes\\#1.txt\n/\\[a\\]\\*\\?\\!.txt\n");

    write_file(ignore, "one\r\ntwo");
    EXPECT_EQ(ok("repo_add_to_gitignore", {{"file", "three"}}), true);
    EXPECT_EQ(read_file(ignore), "one\r\ntwo\r\n/three\r\n");
    EXPECT_EQ(ok("repo_add_to_gitignore", {{"file", "three"}}), false) << "a line compares without its \\r";

    const std::string before = read_file(ignore);
    for (const std::string bad : {"", "../x", "./x", "a//b", "dir/", "C:/x", "/x", "a/./b"}) {
        EXPECT_EQ(err("repo_add_to_gitignore", {{"file", bad}}),
                  "invalid argument: file must be a repository-relative path")
            << bad;
    }
    EXPECT_EQ(err("repo_add_to_gitignore", {{"file", std::string("a\0b", 3)}}),
              "invalid argument: file must be a repository-relative path");
    EXPECT_EQ(read_file(ignore), before);

    TestRepo bare(true);
    EXPECT_EQ(call("repo_add_to_gitignore", {{"path", bare.str()}, {"file", "x"}}).value,
              "invalid argument: bare repositories do not have a .gitignore");
}

TEST_F(RepoStaging, CommitRecordsTheIndexWithTheConfiguredIdentity) {
    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    EXPECT_EQ(err("repo_commit", {{"message", "first"}}).rfind("git error: ", 0), 0u) << "no identity configured";
    repo.git({"config", "user.name", "Ann Example"});
    repo.git({"config", "user.email", "ann@example.com"});

    EXPECT_EQ(err("repo_commit", {{"message", " \n\t\r\n"}}), "invalid argument: commit message is empty");
    EXPECT_EQ(repo.try_git({"rev-parse", "-q", "--verify", "HEAD"}).code, 1) << "nothing was committed";

    auto oid = ok("repo_commit", {{"message", "\n\nroot commit"}});
    ASSERT_TRUE(oid.is_string());
    EXPECT_EQ(oid.get<std::string>(), repo.head());
    EXPECT_EQ(repo.git({"rev-parse", "refs/heads/main"}), oid.get<std::string>() + "\n");
    const std::string raw = repo.git({"cat-file", "commit", "HEAD"});
    EXPECT_NE(raw.find("author Ann Example <ann@example.com>"), std::string::npos);
    EXPECT_EQ(raw.substr(raw.find("\n\n") + 2), "\n\nroot commit") << "the message is stored byte for byte";

    auto second = ok("repo_commit", {{"message", "nothing staged"}}).get<std::string>();
    EXPECT_EQ(repo.git({"rev-parse", second + "^"}), oid.get<std::string>() + "\n");
    EXPECT_EQ(err("repo_commit", {{"message", std::string("a\0b", 3)}}),
              "invalid argument: commit message contains a NUL character");
    EXPECT_EQ(repo.head(), second);
}

TEST_F(RepoStaging, CommitWithConflictsInTheIndexFails) {
    repo.git({"config", "user.name", "Ann Example"});
    repo.git({"config", "user.email", "ann@example.com"});
    const std::string head = test::merge_with_conflicts(repo, {"f.txt"});
    EXPECT_EQ(err("repo_commit", {{"message", "merge"}}).rfind("git error: ", 0), 0u);
    EXPECT_EQ(repo.head(), head);
}

TEST_F(RepoStaging, CommitChangesListsEachFileWithItsLineCounts) {
    repo.write("a.txt", "one\ntwo\nthree\nfour\n");
    repo.write("img.png", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    const std::string root = repo.commit("root");
    EXPECT_EQ(json::to_text(ok("commit_changes", {{"commit", root}})),
              R"([{"path":"a.txt","old_path":null,"status":"added","additions":4,"deletions":0,"binary":false},)"
              R"({"path":"img.png","old_path":null,"status":"added","additions":0,"deletions":0,"binary":true}])");

    fs::rename(repo.path() / "a.txt", repo.path() / "b.txt");
    repo.write("img.png", std::string("\x89PNG\r\n\x1a\n\0\1\2", 11));
    repo.commit("move");
    EXPECT_EQ(json::to_text(ok("commit_changes", {{"commit", "  "}})),
              R"([{"path":"b.txt","old_path":"a.txt","status":"renamed","additions":0,"deletions":0,"binary":false},)"
              R"({"path":"img.png","old_path":null,"status":"modified","additions":0,"deletions":0,"binary":true}])");
    EXPECT_EQ(err("commit_changes", {{"commit", "no-such-rev"}}).rfind("git error: ", 0), 0u);
}

TEST_F(RepoStaging, EveryCommandRefusesAFolderWithoutRepository) {
    test::TempDir plain;
    const std::string p = plain.path().string();
    const Json cases[] = {
        {{"command", "repo_stage"}, {"files", {"a"}}},   {{"command", "repo_unstage"}, {"files", {"a"}}},
        {{"command", "repo_discard"}, {"files", {"a"}}}, {{"command", "repo_add_to_gitignore"}, {"file", "a"}},
        {{"command", "repo_commit"}, {"message", "m"}},  {{"command", "commit_changes"}, {"commit", ""}},
    };
    for (Json c : cases) {
        std::string command = c["command"];
        c.erase("command");
        c["path"] = p;
        EXPECT_EQ(call(command, c).value, "repo not found at " + p) << command;
    }
    EXPECT_TRUE(fs::is_empty(plain.path()));
}

} // namespace
} // namespace orv::repo
