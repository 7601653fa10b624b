#include "git/stash.hpp"

#include <gtest/gtest.h>

#include <ctime>

#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using test::TestRepo;

std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> v;
    for (auto l : text::split(out, '\n'))
        if (!l.empty()) v.emplace_back(l);
    return v;
}

struct StashRepo {
    TestRepo repo;
    StashRepo() {
        repo.git({"config", "user.name", "Test Author"});
        repo.git({"config", "user.email", "author@example.com"});
        repo.write("a.txt", "one\ntwo\nthree\n");
        repo.write("b.txt", "b\n");
        repo.commit("first");
    }
    std::string status() const { return repo.git({"status", "--porcelain"}); }
    // `git stash push` dated `secs` seconds before now.
    void cli_stash(const std::vector<std::string>& args, std::int64_t age_secs = 0) {
        std::vector<std::pair<std::string, std::string>> env;
        if (age_secs) env.push_back({"GIT_COMMITTER_DATE", std::to_string(std::time(nullptr) - age_secs) + " +0000"});
        std::vector<std::string> all = {"stash", "push", "-q"};
        all.insert(all.end(), args.begin(), args.end());
        auto r = test::git_in(repo.path(), all, env);
        ASSERT_EQ(r.code, 0) << r.err;
    }
};

TEST(GitStashList, AgreesWithGitStashList) {
    test::TempHome home;
    StashRepo s;
    s.repo.write("a.txt", "one\n2\nthree\nfour\n");
    s.cli_stash({"-m", "tracked"});
    s.repo.write("b.txt", "staged\n");
    s.repo.git({"add", "b.txt"});
    s.repo.write("new.txt", "untracked\n");
    s.cli_stash({"-u"});
    s.repo.git({"switch", "-q", "-c", "feature/x"});
    s.repo.write("a.txt", "gone\n");
    s.repo.git({"rm", "-q", "b.txt"});
    s.cli_stash({"-m", "on feature"});
    s.repo.git({"switch", "-q", "main"});
    s.repo.git({"branch", "-q", "-D", "feature/x"});

    auto list = git_stash_list(s.repo.str());
    ASSERT_TRUE(list) << list.error().display();
    auto git = lines(s.repo.git({"stash", "list", "--format=%H|%gs|%ct|%P"}));
    ASSERT_EQ(list->size(), git.size());
    ASSERT_EQ(list->size(), 3u);
    for (std::size_t i = 0; i < git.size(); ++i) {
        auto f = text::split(git[i], '|');
        const auto& e = (*list)[i];
        SCOPED_TRACE(git[i]);
        EXPECT_EQ(e.index, i);
        EXPECT_EQ(e.oid, f[0]);
        EXPECT_EQ(e.message, f[1]);
        EXPECT_EQ(e.timestamp, std::stoll(std::string(f[2])));
        EXPECT_EQ(e.parent_oid, text::split(f[3], ' ')[0]);
        EXPECT_FALSE(e.stale);
        // Tracked changes of the stash commit's own tree, as git counts them.
        std::uint32_t files = 0, add = 0, del = 0;
        for (const auto& l : lines(s.repo.git({"diff", "--no-renames", "--numstat", e.parent_oid, e.oid}))) {
            auto n = text::split(l, '\t');
            ++files;
            add += std::stoul(std::string(n[0]));
            del += std::stoul(std::string(n[1]));
        }
        EXPECT_EQ(e.files, files);
        EXPECT_EQ(e.additions, add);
        EXPECT_EQ(e.deletions, del);
    }
    EXPECT_EQ((*list)[0].message, "On feature/x: on feature");
    EXPECT_EQ((*list)[0].branch, "feature/x");
    EXPECT_FALSE((*list)[0].branch_exists); // deleted since
    EXPECT_EQ((*list)[1].branch, "main");
    EXPECT_TRUE((*list)[1].branch_exists);
    EXPECT_EQ((*list)[1].files, 1u); // the untracked file is not counted
    EXPECT_TRUE(text::starts_with((*list)[1].message, "WIP on main: "));
}

TEST(GitStashList, StaleAfterThirtyDays) {
    test::TempHome home;
    StashRepo s;
    s.repo.write("a.txt", "x\n");
    s.cli_stash({}, 31 * 86400);
    s.repo.write("a.txt", "y\n");
    s.cli_stash({}, 29 * 86400);
    auto list = git_stash_list(s.repo.str());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FALSE((*list)[0].stale);
    EXPECT_TRUE((*list)[1].stale);
}

TEST(GitStashList, EmptyBareAndMissing) {
    test::TempHome home;
    StashRepo s;
    auto none = git_stash_list(s.repo.str());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    TestRepo bare(true);
    auto b = git_stash_list(bare.str());
    ASSERT_TRUE(b) << b.error().display();
    EXPECT_TRUE(b->empty());
    auto missing = git_stash_list((s.repo.path() / "nope").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::RepoNotFound);
}

TEST(StashBranchFromMessage, ParsesTheBranchBeforeTheColon) {
    struct Case {
        std::string message;
        std::optional<std::string> branch;
    } cases[] = {
        {"On main: wip", "main"},        {"WIP on feature/x: 1a2b3c4 fix", "feature/x"},
        {"no colon here", std::nullopt}, {"On : x", std::nullopt},
        {"On  spaced : x", "spaced"},    {"custom: text", "custom"},
        {"WIP on On x: y", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stash_branch_from_message(c.message), c.branch) << c.message;
}

TEST(GitStashPush, MessagesUntrackedFilesAndCleanTrees) {
    test::TempHome home;
    StashRepo s;
    auto clean = git_stash_push(s.repo.str(), std::nullopt, true);
    ASSERT_FALSE(clean);
    EXPECT_EQ(clean.error().kind(), AppError::Kind::Git);

    s.repo.write("a.txt", "changed\n");
    s.repo.write("new.txt", "untracked\n");
    ASSERT_TRUE(git_stash_push(s.repo.str(), std::nullopt, false));
    EXPECT_EQ(s.status(), "?? new.txt\n"); // untracked stays
    EXPECT_EQ(lines(s.repo.git({"stash", "list", "--format=%gs"})),
              std::vector<std::string>{"On main: Orvane auto-stash"});

    s.repo.write("a.txt", "again\n");
    ASSERT_TRUE(git_stash_push(s.repo.str(), std::string("mine"), true));
    EXPECT_EQ(s.status(), "");
    EXPECT_EQ(s.repo.git({"show", "stash@{0}^3:new.txt"}), "untracked\n");
    EXPECT_EQ(lines(s.repo.git({"stash", "list", "--format=%gs"}))[0], "On main: mine");

    TestRepo bare(true);
    auto b = git_stash_push(bare.str(), std::nullopt, false);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().kind(), AppError::Kind::Git);
}

TEST(GitStashShow, FilesAndContentLinesOnly) {
    test::TempHome home;
    StashRepo s;
    s.repo.write("a.txt", "one\nTWO\nthree\n");
    s.repo.write("c.txt", "added\n");
    s.repo.git({"add", "c.txt"});
    s.repo.remove("b.txt");
    s.cli_stash({"-m", "show me"});
    s.repo.write("a.txt", "other\n");
    s.cli_stash({});

    auto show = git_stash_show(s.repo.str(), 1);
    ASSERT_TRUE(show) << show.error().display();
    EXPECT_EQ(show->entry.index, 1u);
    EXPECT_EQ(show->entry.message, "On main: show me");
    EXPECT_EQ(show->entry.files, 3u);
    ASSERT_EQ(show->files.size(), 3u);
    struct Want {
        std::string path, code;
        bool is_new, is_deleted;
    } want[] = {{"a.txt", "M ", false, false}, {"b.txt", "D ", false, true}, {"c.txt", "A ", true, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& f = show->files[i];
        EXPECT_EQ(f.path, want[i].path);
        EXPECT_EQ(f.status_code, want[i].code);
        EXPECT_FALSE(f.staged);
        EXPECT_TRUE(f.unstaged);
        EXPECT_EQ(f.is_new, want[i].is_new);
        EXPECT_EQ(f.is_deleted, want[i].is_deleted);
        EXPECT_FALSE(f.is_conflicted);
    }
    EXPECT_EQ(show->diff, " one\n-two\n+TWO\n three\n-b\n+added\n");

    auto missing = git_stash_show(s.repo.str(), 5);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "invalid argument: stash 5 not found");
}

TEST(GitStashApply, RestoresIndexWhenAskedAndKeepsTheStash) {
    test::TempHome home;
    StashRepo s;
    s.repo.write("a.txt", "staged\n");
    s.repo.git({"add", "a.txt"});
    s.cli_stash({});

    ASSERT_TRUE(git_stash_apply(s.repo.str(), 0, false));
    EXPECT_EQ(s.status(), " M a.txt\n");
    s.repo.git({"checkout", "-q", "--", "a.txt"});

    ASSERT_TRUE(git_stash_apply(s.repo.str(), 0, true));
    EXPECT_EQ(s.status(), "M  a.txt\n");
    EXPECT_EQ(lines(s.repo.git({"stash", "list"})).size(), 1u);

    auto out_of_range = git_stash_apply(s.repo.str(), 3, false);
    ASSERT_FALSE(out_of_range);
    EXPECT_EQ(out_of_range.error().kind(), AppError::Kind::Git);
}

} // namespace
} // namespace orv::git
