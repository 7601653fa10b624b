// Repositories whose index git keeps split (core.splitIndex), which libgit2 cannot read.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "git/commit.hpp"
#include "git/diff.hpp"
#include "git/file_read.hpp"
#include "git/git.hpp"
#include "git/index_file.hpp"
#include "git/index_ops.hpp"
#include "git/op_state.hpp"
#include "git/status.hpp"
#include "git/summary.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using test::TestRepo;

void split(const TestRepo& repo) {
    repo.git({"config", "core.splitIndex", "true"});
    repo.git({"update-index", "--split-index"});
}

// libgit2 really cannot read it: what every reader below has to get past.
void expect_unreadable_by_libgit2(const TestRepo& repo) {
    auto opened = git_open_repo(repo.str());
    ASSERT_TRUE(opened);
    git_index* index = nullptr;
    const int rc = git_repository_index(&index, opened->get());
    ASSERT_LT(rc, 0);
    EXPECT_TRUE(split_index_refusal(error_from(rc), opened->get()));
}

// What the readers answer, as text.
std::string readings(const TestRepo& repo) {
    auto status = git_status_entries(repo.str(), {0});
    auto summary = git_head_branch_and_remote(repo.str());
    auto diff = git_file_pending_diff_text(repo.str(), "a.txt", true);
    auto blob = git_index_blob_bytes(repo.str(), "new.txt");
    if (!status || !summary || !diff || !blob) {
        ADD_FAILURE() << "a reader failed: " << (!status ? status.error().display() : "") << " "
                      << (!summary ? summary.error().display() : "") << (!diff ? diff.error().display() : "") << " "
                      << (!blob ? blob.error().display() : "");
        return {};
    }
    return json::to_text(codec::encode(*status)) + "\n" + json::to_text(codec::encode(summary->dirty)) + "\n" + *diff +
           "\n" + blob->value_or("(none)");
}

TEST(IndexExtensions, AreFoundPastTheEntriesOfEveryIndexVersion) {
    test::TempHome home;
    struct Case {
        const char* setup;
        std::vector<std::string> args; // after staging an intent-to-add entry, when not empty
        unsigned version;
    };
    const Case cases[] = {
        {"plain", {}, 2},
        {"extended flags", {"add", "-N", "later.txt"}, 3},
        {"prefix-compressed paths", {"update-index", "--index-version", "4"}, 4},
    };
    for (const auto& c : cases) {
        TestRepo repo;
        // A tracked file named like the extension: only a reader that walks the entries tells
        // the two apart. Names of several lengths exercise the padding of versions 2 and 3.
        for (const char* f : {"link", "a", "dir/a-somewhat-longer-name.txt", "dir/a-somewhat-longer-name2.txt"})
            repo.write(f, f);
        repo.commit("base");
        repo.write("later.txt", "l\n");
        if (!c.args.empty()) repo.git(c.args);
        const auto index = repo.path() / ".git" / "index";
        const std::string bytes = test::read_file(index);
        ASSERT_GE(bytes.size(), 8u);
        ASSERT_EQ(static_cast<unsigned>(bytes[7]), c.version) << c.setup;

        auto whole = index_file_extensions(index);
        ASSERT_TRUE(whole) << c.setup;
        EXPECT_EQ(std::count(whole->begin(), whole->end(), "link"), 0) << c.setup;
        EXPECT_EQ(index_extensions(bytes.substr(0, bytes.size() / 2)), std::nullopt) << "cut short: " << c.setup;

        split(repo);
        auto parted = index_file_extensions(index);
        ASSERT_TRUE(parted) << c.setup;
        EXPECT_EQ(std::count(parted->begin(), parted->end(), "link"), 1) << c.setup;
    }
    EXPECT_EQ(index_file_extensions("/nonexistent/orv/index"), std::nullopt);
    EXPECT_EQ(index_extensions(std::string("DIRC\0\0\0\5\0\0\0\0", 12) + std::string(20, '\0')), std::nullopt);
}

TEST(SplitIndex, ReadersAnswerAsForTheSameIndexUnsplit) {
    test::TempHome home;
    TestRepo repo;
    for (const char* f : {"a.txt", "b.txt", "c.txt"})
        repo.write(f, std::string("the first lines of ") + f + "\nand some more of it\nto recognise it by\n");
    repo.commit("base");
    split(repo);
    repo.write("a.txt", "a staged change\n");
    repo.write("new.txt", "staged new file\n");
    repo.git({"add", "a.txt", "new.txt"}); // into the split part
    repo.write("b.txt", "an unstaged change\n");
    std::filesystem::rename(repo.path() / "c.txt", repo.path() / "c-moved.txt");
    repo.write("untracked.txt", "u\n");
    expect_unreadable_by_libgit2(repo);

    std::string split_answer = readings(repo);
    EXPECT_NE(split_answer.find("\"c.txt\",\"status_code\":\" R\""), std::string::npos)
        << "renames in the working tree are found as libgit2 finds them: " << split_answer;

    repo.git({"config", "core.splitIndex", "false"});
    repo.git({"update-index", "--no-split-index"});
    EXPECT_EQ(split_answer, readings(repo));
}

TEST(SplitIndex, ConflictsAreReadAndChangesRefusedWithTheIndexLeftAlone) {
    test::TempHome home;
    TestRepo repo;
    repo.write("both.txt", "base\n");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "theirs"});
    repo.write("both.txt", "theirs\n");
    repo.commit("theirs");
    repo.git({"checkout", "-q", "main"});
    repo.write("both.txt", "ours\n");
    repo.commit("ours");
    EXPECT_NE(repo.try_git({"merge", "-q", "theirs"}).code, 0);
    split(repo);
    expect_unreadable_by_libgit2(repo);
    repo.git({"config", "user.name", "Test Author"});
    repo.git({"config", "user.email", "author@example.com"});

    auto state = git_merge_state(repo.str());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->remaining_conflicts, 1u);
    auto conflicts = git_conflict_files(repo.str());
    ASSERT_TRUE(conflicts) << conflicts.error().display();
    ASSERT_EQ(conflicts->size(), 1u);
    EXPECT_EQ(conflicts->at(0).merge_kind, "merge");

    const std::string index_before = test::read_file(repo.path() / ".git/index");
    const std::string status_before = repo.git({"status", "--porcelain"});
    repo.write("both.txt", "resolved\n");
    const std::pair<const char*, Result<void>> changes[] = {
        {"stage", git_stage_paths(repo.str(), {"both.txt"})},
        {"unstage", git_reset_paths(repo.str(), {"both.txt"})},
        {"discard", git_discard_paths(repo.str(), {"both.txt"})},
        {"commit", git_commit_staged(repo.str(), "merge").map([](auto&&) {})},
    };
    for (const auto& [what, r] : changes) {
        ASSERT_FALSE(r) << what;
        EXPECT_NE(r.error().display().find("split (core.splitIndex)"), std::string::npos)
            << what << ": " << r.error().display();
    }
    EXPECT_EQ(test::read_file(repo.path() / ".git/index"), index_before);
    EXPECT_EQ(test::read_file(repo.path() / "both.txt"), "resolved\n") << "the discard did not run";
    EXPECT_EQ(repo.git({"status", "--porcelain"}), status_before);
}

} // namespace
} // namespace orv::git
