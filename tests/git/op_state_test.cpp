#include "git/op_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;
using test::TestRepo;

std::string state_json(const std::string& path) {
    auto s = git_merge_state(path);
    EXPECT_TRUE(s) << s.error().display();
    return s ? json::to_text(codec::encode(*s)) : "";
}

// path -> the three stage ids as `git ls-files -u` lists them ("" for an absent stage).
std::map<std::string, std::vector<std::string>> git_stages(const TestRepo& repo) {
    std::map<std::string, std::vector<std::string>> out;
    std::string listing = repo.git({"ls-files", "-u", "-z"});
    for (auto rec : text::split(listing, '\0')) {
        if (rec.empty()) continue;
        std::string r(rec);
        auto tab = r.find('\t');
        std::string oid = r.substr(7, 40);
        int stage = r[48] - '0';
        auto& v = out[r.substr(tab + 1)];
        v.resize(3);
        v[static_cast<std::size_t>(stage - 1)] = oid;
    }
    return out;
}

void expect_conflicts_as_git(const TestRepo& repo, const std::string& kind) {
    auto files = git_conflict_files(repo.str());
    ASSERT_TRUE(files) << files.error().display();
    auto expected = git_stages(repo);
    ASSERT_EQ(files->size(), expected.size());
    for (const auto& f : *files) {
        ASSERT_TRUE(expected.count(f.path)) << f.path;
        const auto& st = expected[f.path];
        EXPECT_EQ(f.stages.base_oid.value_or(""), st[0]) << f.path;
        EXPECT_EQ(f.stages.ours_oid.value_or(""), st[1]) << f.path;
        EXPECT_EQ(f.stages.theirs_oid.value_or(""), st[2]) << f.path;
        EXPECT_EQ(f.merge_kind, kind);
    }
}

// main and `other` both change conflict.txt; main deletes gone.txt that other edits; both add
// added.txt differently.
void diverge(TestRepo& repo) {
    repo.write("conflict.txt", "base\n");
    repo.write("gone.txt", "base\n");
    repo.write("calm.txt", "calm\n");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "other"});
    repo.write("conflict.txt", "other\n");
    repo.write("gone.txt", "other edit\n");
    repo.write("added.txt", "other\n");
    repo.commit("other");
    repo.git({"checkout", "-q", "main"});
    repo.write("conflict.txt", "main\n");
    repo.remove("gone.txt");
    repo.write("added.txt", "main\n");
    repo.commit("main");
}

TEST(GitMergeState, CleanRepositoryHasNothingInProgress) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.commit("a");
    EXPECT_EQ(state_json(repo.str()), R"({"merging":false,"rebasing":false,"cherry_picking":false,)"
                                      R"("reverting":false,"bisecting":false,"remaining_conflicts":0})");
    auto files = git_conflict_files(repo.str());
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->empty());

    TestRepo bare(true);
    EXPECT_EQ(state_json(bare.str()), R"({"merging":false,"rebasing":false,"cherry_picking":false,)"
                                      R"("reverting":false,"bisecting":false,"remaining_conflicts":0})");

    std::string nowhere = (repo.path() / "nothing").string();
    for (auto err : {git_merge_state(nowhere).error(), git_conflict_files(nowhere).error()})
        EXPECT_EQ(err.display(), "repo not found at " + nowhere);
}

TEST(GitMergeState, MergeConflictsWithEveryStageShape) {
    test::TempHome home;
    TestRepo repo;
    diverge(repo);
    EXPECT_NE(repo.try_git({"merge", "-q", "other"}).code, 0);

    auto s = git_merge_state(repo.str());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->merging);
    EXPECT_FALSE(s->rebasing || s->cherry_picking || s->reverting || s->bisecting);
    EXPECT_EQ(s->remaining_conflicts, 3u);
    expect_conflicts_as_git(repo, "merge");

    auto files = git_conflict_files(repo.str());
    ASSERT_TRUE(files);
    for (const auto& f : *files) {
        if (f.path == "added.txt") {
            EXPECT_FALSE(f.stages.base_oid); // add/add
        } else if (f.path == "gone.txt") {
            EXPECT_FALSE(f.stages.ours_oid); // deleted by us: named by theirs
        } else if (f.path == "conflict.txt") {
            EXPECT_TRUE(f.stages.base_oid && f.stages.ours_oid && f.stages.theirs_oid);
        }
    }
    std::string json = json::to_text(codec::encode(files->front()));
    EXPECT_EQ(json.rfind(R"({"path":"added.txt","stages":{"base_oid":null,"ours_oid":")", 0), 0u) << json;

    // A cherry-pick marker beside the merge: both flags, and the merge names the conflicts.
    test::write_file(repo.path() / ".git/CHERRY_PICK_HEAD", repo.head() + "\n");
    s = git_merge_state(repo.str());
    EXPECT_TRUE(s->merging && s->cherry_picking);
    expect_conflicts_as_git(repo, "merge");

    // Conflicts left behind with no marker at all.
    fs::remove(repo.path() / ".git/MERGE_HEAD");
    fs::remove(repo.path() / ".git/CHERRY_PICK_HEAD");
    s = git_merge_state(repo.str());
    EXPECT_FALSE(s->merging);
    EXPECT_EQ(s->remaining_conflicts, 3u);
    expect_conflicts_as_git(repo, "unknown");
}

TEST(GitMergeState, RebaseAmCherryPickRevertAndBisect) {
    test::TempHome home;
    {
        TestRepo repo;
        diverge(repo);
        EXPECT_NE(repo.try_git({"rebase", "other"}).code, 0);
        EXPECT_TRUE(fs::is_directory(repo.path() / ".git/rebase-merge"));
        EXPECT_TRUE(git_merge_state(repo.str())->rebasing);
        expect_conflicts_as_git(repo, "rebase");
        // Stopped before REBASE_HEAD is written: the folder says so.
        fs::remove(repo.path() / ".git/REBASE_HEAD");
        EXPECT_TRUE(git_merge_state(repo.str())->rebasing);
        expect_conflicts_as_git(repo, "rebase");
    }
    {
        TestRepo repo;
        diverge(repo);
        repo.git({"checkout", "-q", "other"});
        test::TempDir patches;
        test::write_file(patches / "other.patch", repo.git({"format-patch", "-1", "--stdout"}));
        repo.git({"checkout", "-q", "main"});
        EXPECT_NE(repo.try_git({"am", "-3", (patches / "other.patch").string()}).code, 0);
        EXPECT_TRUE(fs::is_directory(repo.path() / ".git/rebase-apply"));
        EXPECT_TRUE(git_merge_state(repo.str())->rebasing);
        expect_conflicts_as_git(repo, "rebase");
    }
    {
        TestRepo repo;
        diverge(repo);
        EXPECT_NE(repo.try_git({"cherry-pick", "other"}).code, 0);
        auto s = git_merge_state(repo.str());
        EXPECT_TRUE(s->cherry_picking && !s->merging);
        expect_conflicts_as_git(repo, "cherry-pick");
    }
    {
        TestRepo repo;
        repo.write("f.txt", "one\n");
        repo.commit("one");
        repo.write("f.txt", "two\n");
        repo.commit("two");
        repo.write("f.txt", "three\n");
        repo.commit("three");
        EXPECT_NE(repo.try_git({"revert", "--no-edit", "HEAD~1"}).code, 0);
        auto s = git_merge_state(repo.str());
        EXPECT_TRUE(s->reverting);
        EXPECT_EQ(s->remaining_conflicts, 1u);
        expect_conflicts_as_git(repo, "revert");

        repo.git({"revert", "--abort"});
        repo.git({"bisect", "start"});
        EXPECT_TRUE(git_merge_state(repo.str())->bisecting);
        repo.git({"bisect", "reset"});
        // A file, not a folder, of that name does not mean a rebase.
        test::write_file(repo.path() / ".git/rebase-merge", "stray\n");
        EXPECT_FALSE(git_merge_state(repo.str())->rebasing);
    }
}

TEST(GitMergeState, ARebaseHeadLeftBehindIsNoRebase) {
    test::TempHome home;
    TestRepo repo;
    diverge(repo);
    EXPECT_NE(repo.try_git({"rebase", "other"}).code, 0);
    repo.git({"rebase", "--abort"});
    // What git can leave after a rebase has ended: the marker without the rebase's folder.
    test::write_file(repo.path() / ".git/REBASE_HEAD", repo.head() + "\n");
    EXPECT_FALSE(git_merge_state(repo.str())->rebasing);
    // Conflicts of a later operation are told by that operation's own marker.
    EXPECT_NE(repo.try_git({"cherry-pick", "other"}).code, 0);
    EXPECT_FALSE(git_merge_state(repo.str())->rebasing);
    expect_conflicts_as_git(repo, "cherry-pick");
}

TEST(GitMergeState, LinkedWorktreeKeepsItsOwnMarkers) {
    test::TempHome home;
    TestRepo repo;
    diverge(repo);
    repo.git({"branch", "-q", "side", "main"});
    test::TempDir holder;
    fs::path wt = holder / "wt";
    repo.git({"worktree", "add", "-q", wt.string(), "side"});
    EXPECT_NE(test::git_in(wt, {"merge", "-q", "other"}).code, 0);
    auto in_wt = git_merge_state(wt.string());
    ASSERT_TRUE(in_wt) << in_wt.error().display();
    EXPECT_TRUE(in_wt->merging);
    EXPECT_EQ(in_wt->remaining_conflicts, 3u);
    EXPECT_FALSE(git_merge_state(repo.str())->merging);
    repo.git({"worktree", "remove", "--force", wt.string()});
}

} // namespace
} // namespace orv::git
