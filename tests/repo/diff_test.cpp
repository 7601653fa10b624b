// The diff commands against real repositories: changed lines, side-by-side versions, a file
// at a revision and a commit's patch of one file.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "repo/status_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using test::TempDir;
using test::write_file;
namespace fs = std::filesystem;

using status_calls::call;

struct RepoDiff : status_calls::RepoFixture {
    Json pair(const std::string& file, bool staged) {
        return ok("repo_diff_pair", {{"file", file}, {"staged", staged}});
    }
};

TEST_F(RepoDiff, DiffFileAnswersTheChangedLinesOnEachSide) {
    repo.write("a.txt", "one\ntwo\n");
    repo.git({"add", "a.txt"});
    EXPECT_EQ(ok("repo_diff_file", {{"file", "a.txt"}, {"staged", true}}), "+one\n+two\n")
        << "an unborn HEAD compares against the empty tree";

    repo.commit("base");
    repo.write("a.txt", "one\nTWO\n");
    repo.write("untracked.txt", "x\n");
    EXPECT_EQ(ok("repo_diff_file", {{"file", "a.txt"}, {"staged", false}}), " one\n-two\n+TWO\n");
    EXPECT_EQ(ok("repo_diff_file", {{"file", "a.txt"}, {"staged", true}}), "");
    EXPECT_EQ(ok("repo_diff_file", {{"file", "untracked.txt"}, {"staged", false}}), "");
    EXPECT_EQ(ok("repo_diff_file", {{"file", "*.txt"}, {"staged", false}}), "") << "a name, never a pattern";
    EXPECT_EQ(err("repo_diff_file", {{"file", std::string("a.txt\0b", 7)}, {"staged", false}}),
              "invalid argument: path contains a NUL character");
    EXPECT_EQ(call("repo_diff_file", {{"path", repo.str()}, {"file", "a.txt"}}).value,
              "invalid args `staged` for command `repo_diff_file`: command repo_diff_file missing required key staged");
}

TEST_F(RepoDiff, DiffFileHasNoSizeLimit) {
    std::string before, after;
    for (int i = 0; i < 20000; ++i) {
        before += "line " + std::to_string(i) + "\n";
        after += "LINE " + std::to_string(i) + "\n";
    }
    repo.write("big.txt", before);
    repo.commit("base");
    repo.write("big.txt", after);
    auto text = ok("repo_diff_file", {{"file", "big.txt"}, {"staged", false}}).get<std::string>();
    EXPECT_EQ(text.size(), before.size() + after.size() + 40000);
}

TEST_F(RepoDiff, DiffPairAnswersBothVersionsWithTheirFlags) {
    repo.write("a.txt", "old\n");
    repo.commit("base");
    repo.write("new.txt", "hello\n");
    EXPECT_EQ(
        json::to_text(pair("new.txt", false)),
        R"({"original":"","modified":"hello\n","original_missing":true,"modified_missing":false,"binary":false})");

    repo.write("a.txt", "staged\n");
    repo.git({"add", "a.txt"});
    repo.write("a.txt", "working\n");
    EXPECT_EQ(
        json::to_text(pair("a.txt", true)),
        R"({"original":"old\n","modified":"staged\n","original_missing":false,"modified_missing":false,"binary":false})");
    EXPECT_EQ(pair("a.txt", false)["modified"], "working\n");

    repo.git({"rm", "-q", "-f", "--cached", "a.txt"});
    auto gone = pair("a.txt", true);
    EXPECT_EQ(gone["modified_missing"], true);
    EXPECT_EQ(gone["modified"], "");
    EXPECT_EQ(pair("a\\b.txt", true)["original_missing"], true);
    // A path no tree, index or file can hold is missing on every side, not a failure.
    EXPECT_EQ(json::to_text(pair(std::string("a.txt\0x", 7), false)),
              R"({"original":"","modified":"","original_missing":true,"modified_missing":true,"binary":false})");
}

TEST_F(RepoDiff, DiffPairFindsANulByteAnywhereAndKeepsTheText) {
    std::string content(9000, 'a');
    content += std::string("\0tail\xff", 6);
    repo.write("late.bin", std::string(9000, 'a'));
    repo.commit("base");
    repo.write("late.bin", content);
    auto v = pair("late.bin", false);
    EXPECT_EQ(v["binary"], true);
    EXPECT_EQ(v["original"], std::string(9000, 'a'));
    EXPECT_EQ(v["modified"], std::string(9000, 'a') + std::string("\0tail\xEF\xBF\xBD", 8));
}

TEST_F(RepoDiff, DiffPairNeverReadsOutsideTheWorkingTree) {
    TempDir outside;
    write_file(outside / "secret.txt", "secret\n");
    repo.commit("base");
    fs::create_directory_symlink(outside.path(), repo.path() / "linked");
    const std::string up = "../" + outside.path().filename().string() + "/secret.txt";
    for (const std::string& file : std::vector<std::string>{up, (outside / "secret.txt").string()}) {
        auto v = pair(file, false);
        EXPECT_EQ(v["modified_missing"], true) << file;
        EXPECT_EQ(v["modified"], "") << file;
    }
    // Through a linked folder the path is refused, as git refuses it.
    EXPECT_EQ(err("repo_diff_pair", {{"file", "linked/secret.txt"}, {"staged", false}}),
              "invalid argument: path 'linked/secret.txt' is beyond a symbolic link");
    // A link is read as the text git keeps of it, not as what it points at.
    fs::create_symlink(outside / "secret.txt", repo.path() / "link.txt");
    EXPECT_EQ(pair("link.txt", false)["modified"], (outside / "secret.txt").string());
}

TEST_F(RepoDiff, FileAtRevisionReadsTheTextOfACommit) {
    repo.write("dir/a.txt", "first\n");
    repo.commit("one");
    repo.write("dir/a.txt", "second \xff\n");
    repo.commit("two");
    EXPECT_EQ(ok("file_at_revision", {{"file", "dir/a.txt"}, {"revspec", "   "}}), "second \xEF\xBF\xBD\n");
    EXPECT_EQ(ok("file_at_revision", {{"file", "dir\\a.txt"}, {"revspec", "HEAD~1"}}), "first\n");
    for (const auto& [file, rev] : std::vector<std::pair<std::string, std::string>>{
             {"dir/a.txt", "nope"}, {"missing.txt", "HEAD"}, {"/dir/a.txt", "HEAD"}, {"dir", "HEAD"}}) {
        EXPECT_EQ(err("file_at_revision", {{"file", file}, {"revspec", rev}}).rfind("git error: ", 0), 0u)
            << file << " at " << rev;
    }
}

TEST_F(RepoDiff, FileDiffAtCommitAnswersThePatchAgainstTheFirstParent) {
    repo.write("a.txt", "alpha\nbeta\n");
    repo.write("other.txt", "other\n");
    const std::string root = repo.commit("root");
    auto first = ok("file_diff_at_commit", {{"file", "a.txt"}, {"commit", root}}).get<std::string>();
    EXPECT_EQ(first.rfind("diff --git a/a.txt b/a.txt\nnew file mode 100644\n", 0), 0u) << first;
    EXPECT_NE(first.find("@@ -0,0 +1,2 @@\n+alpha\n+beta\n"), std::string::npos) << first;

    fs::rename(repo.path() / "a.txt", repo.path() / "b.txt");
    repo.commit("rename");
    auto renamed = ok("file_diff_at_commit", {{"file", "b.txt"}, {"commit", ""}}).get<std::string>();
    EXPECT_NE(renamed.find("rename from a.txt\nrename to b.txt\n"), std::string::npos) << renamed;
    EXPECT_EQ(ok("file_diff_at_commit", {{"file", "a.txt"}, {"commit", "HEAD"}}), renamed) << "found by its old name";
    EXPECT_EQ(ok("file_diff_at_commit", {{"file", "other.txt"}, {"commit", "HEAD"}}), "");
    EXPECT_EQ(err("file_diff_at_commit", {{"file", "a.txt"}, {"commit", "nope"}}).rfind("git error: ", 0), 0u);
}

TEST_F(RepoDiff, EveryCommandRefusesAFolderWithoutRepository) {
    TempDir plain;
    const std::string p = plain.path().string();
    for (const auto& [command, extra] :
         std::vector<std::pair<std::string, Json>>{{"repo_diff_file", {{"file", "a"}, {"staged", false}}},
                                                   {"repo_diff_pair", {{"file", "a"}, {"staged", false}}},
                                                   {"repo_diff_pair", {{"file", "../a"}, {"staged", true}}},
                                                   {"file_at_revision", {{"file", "a"}, {"revspec", ""}}},
                                                   {"file_diff_at_commit", {{"file", "a"}, {"commit", ""}}}}) {
        Json payload = extra;
        payload["path"] = p;
        EXPECT_EQ(call(command, payload).value, "repo not found at " + p) << command;
    }
}

} // namespace
} // namespace orv::repo
