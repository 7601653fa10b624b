// Repositories whose index git keeps split (core.splitIndex), which libgit2 cannot read.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "git/commit.hpp"
#include "git/diff.hpp"
#include "git/file_read.hpp"
#include "git/git.hpp"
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
    EXPECT_LT(git_repository_index(&index, opened->get()), 0);
    EXPECT_TRUE(split_index_failure());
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
