#include "git/branches.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using test::TestRepo;

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> v;
    for (auto l : text::split(out, '\n'))
        if (!l.empty()) v.emplace_back(l);
    return v;
}

void set_identity(const TestRepo& r) {
    r.git({"config", "user.name", "Test Author"});
    r.git({"config", "user.email", "author@example.com"});
}

// A repository with local branches ahead of, behind and level with their upstreams, one whose
// upstream is gone, one tracking a local branch, remote-tracking branches with origin/HEAD,
// and `extra` further branches that share a handful of (tip, upstream) pairs.
struct BranchRepo {
    TestRepo origin{true};
    TestRepo repo;
    std::string c1, c2, c3, t1;

    explicit BranchRepo(int extra = 0) {
        repo.write("a.txt", "1\n");
        c1 = repo.commit("first");
        repo.write("a.txt", "2\n");
        c2 = repo.commit("second");
        repo.git({"remote", "add", "origin", origin.str()});
        repo.git({"push", "-q", "origin", "main"});
        repo.git({"branch", "-q", "--set-upstream-to=origin/main", "main"});
        repo.write("a.txt", "3\n");
        c3 = repo.commit("third");

        repo.git({"switch", "-q", "-c", "topic", c1});
        repo.write("t.txt", "t\n");
        t1 = repo.commit("topic work");
        repo.git({"push", "-q", "origin", "topic:feature"});
        repo.git({"branch", "-q", "--set-upstream-to=origin/main", "topic"});
        repo.git({"switch", "-q", "main"});

        repo.git({"branch", "-q", "old", c1});
        repo.git({"branch", "-q", "--set-upstream-to=origin/main", "old"});
        repo.git({"branch", "-q", "gone"});
        repo.git({"config", "branch.gone.remote", "origin"});
        repo.git({"config", "branch.gone.merge", "refs/heads/not-there"});
        repo.git({"branch", "-q", "alpha", c2});
        repo.git({"branch", "-q", "--set-upstream-to=main", "alpha"});
        repo.git({"branch", "-q", "Zeta"});
        repo.git({"branch", "-q", "zeta"});
        // A name that begins like a ref folder, beside the branch its last part names.
        repo.git({"branch", "-q", "heads/test"});
        repo.git({"branch", "-q", "--set-upstream-to=origin/main", "heads/test"});
        repo.git({"branch", "-q", "test", c1});
        repo.git({"remote", "set-head", "origin", "main"});

        std::string config = test::read_file(repo.path() / ".git" / "config");
        for (int i = 0; i < extra; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "many/b%03d", i);
            const std::string& tip = i % 3 == 0 ? c1 : i % 3 == 1 ? t1 : c3;
            test::write_file(repo.path() / ".git" / "refs" / "heads" / name, tip + "\n");
            config += std::string("[branch \"") + name + "\"]\n\tremote = origin\n\tmerge = refs/heads/" +
                      (i % 2 ? "main" : "feature") + "\n";
        }
        test::write_file(repo.path() / ".git" / "config", config);
    }
};

struct GitView {
    std::string name, upstream, track, subject, symref;
    std::int64_t time = 0;
};

// What `git for-each-ref` says about the branches under `prefix`, in git's (byte) order.
std::vector<GitView> git_branches(const TestRepo& r, const std::string& prefix) {
    std::vector<GitView> out;
    auto text = r.git({"for-each-ref",
                       "--format=%(refname:lstrip=2)|%(upstream:short)|%(upstream:track,nobracket)|"
                       "%(subject)|%(committerdate:unix)|%(symref)",
                       prefix});
    for (const auto& l : lines(text)) {
        auto f = text::split(l, '|');
        EXPECT_EQ(f.size(), 6u) << l;
        out.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]), std::string(f[5]),
                       std::stoll(std::string(f[4]))});
    }
    return out;
}

std::pair<std::uint32_t, std::uint32_t> parse_track(const std::string& track) {
    std::uint32_t ahead = 0, behind = 0;
    std::smatch m;
    if (std::regex_search(track, m, std::regex("ahead (\\d+)"))) ahead = std::stoul(m[1]);
    if (std::regex_search(track, m, std::regex("behind (\\d+)"))) behind = std::stoul(m[1]);
    return {ahead, behind};
}

void expect_agrees(const std::vector<BranchInfo>& ours, const std::vector<GitView>& git) {
    ASSERT_EQ(ours.size(), git.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const auto& o = ours[i];
        const auto& g = git[i];
        SCOPED_TRACE(g.name);
        EXPECT_EQ(o.name, g.name);
        if (g.track == "gone" || g.upstream.empty())
            EXPECT_EQ(o.upstream, std::nullopt);
        else
            EXPECT_EQ(o.upstream, g.upstream);
        auto [ahead, behind] = parse_track(g.track);
        EXPECT_EQ(o.ahead, ahead);
        EXPECT_EQ(o.behind, behind);
        if (g.symref.empty()) {
            EXPECT_EQ(o.last_commit_summary, g.subject);
            EXPECT_EQ(o.last_commit_timestamp, g.time);
        } else { // origin/HEAD has no direct target of its own
            EXPECT_EQ(o.last_commit_summary, std::nullopt);
            EXPECT_EQ(o.last_commit_timestamp, std::nullopt);
        }
    }
}

TEST(GitBranchLists, AgreeWithForEachRefOnHundredsOfBranches) {
    test::TempHome home;
    BranchRepo f(300);
    f.repo.git({"switch", "-q", "zeta"});

    auto lists = git_branch_lists(f.repo.str());
    ASSERT_TRUE(lists) << lists.error().display();

    // git sorts by name; the current branch comes first in ours.
    auto local = git_branches(f.repo, "refs/heads");
    auto cur = std::find_if(local.begin(), local.end(), [](const GitView& g) { return g.name == "zeta"; });
    ASSERT_NE(cur, local.end());
    std::rotate(local.begin(), cur, cur + 1);
    expect_agrees(lists->local, local);
    expect_agrees(lists->remote, git_branches(f.repo, "refs/remotes"));

    ASSERT_EQ(lists->local.size(), 309u);
    EXPECT_TRUE(lists->local[0].is_head);
    EXPECT_EQ(lists->local[1].name, "Zeta"); // byte order: upper case first
    for (std::size_t i = 1; i < lists->local.size(); ++i)
        EXPECT_FALSE(lists->local[i].is_head);
    for (const auto& r : lists->remote) {
        EXPECT_TRUE(r.is_remote);
        EXPECT_FALSE(r.is_head);
    }
    // Spot checks that do not lean on git's track text.
    auto find = [&](const std::string& n) {
        return *std::find_if(lists->local.begin(), lists->local.end(), [&](auto& b) { return b.name == n; });
    };
    EXPECT_EQ(find("topic").ahead, 1u);
    EXPECT_EQ(find("topic").behind, 1u);
    EXPECT_EQ(find("alpha").upstream, "main");
    EXPECT_EQ(find("gone").upstream, std::nullopt);
}

TEST(GitBranchLists, UnbornDetachedBareAndMissingRepositories) {
    test::TempHome home;
    TestRepo unborn;
    auto empty = git_branch_lists(unborn.str());
    ASSERT_TRUE(empty) << empty.error().display();
    EXPECT_TRUE(empty->local.empty());
    EXPECT_TRUE(empty->remote.empty());

    BranchRepo f;
    f.repo.git({"switch", "-q", "--detach", f.c2});
    auto detached = git_branch_lists(f.repo.str());
    ASSERT_TRUE(detached);
    for (const auto& b : detached->local)
        EXPECT_FALSE(b.is_head) << b.name;
    EXPECT_EQ(detached->local.front().name, "Zeta");

    auto bare = git_branch_lists(f.origin.str());
    ASSERT_TRUE(bare) << bare.error().display();
    ASSERT_EQ(bare->local.size(), 2u);
    EXPECT_EQ(bare->local[0].name, "main"); // the bare repository's HEAD
    EXPECT_TRUE(bare->local[0].is_head);
    EXPECT_EQ(bare->local[1].name, "feature");

    auto missing = git_branch_lists((f.repo.path() / "nope").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::RepoNotFound);
}

TEST(GitRefsByCommit, AgreesWithForEachRefAndLabelsHead) {
    test::TempHome home;
    BranchRepo f;
    set_identity(f.repo);
    f.repo.git({"tag", "light", f.c1});
    f.repo.git({"tag", "-a", "-m", "release", "v1", f.c3});
    f.repo.git({"notes", "add", "-m", "note", f.c3});
    f.repo.write("a.txt", "dirty\n");
    f.repo.git({"stash", "push", "-q"});

    auto refs = git_refs_by_commit(f.repo.str());
    ASSERT_TRUE(refs) << refs.error().display();

    RefsByCommit expected;
    expected[f.c3].push_back({"HEAD", "head", true});
    for (const auto& l : lines(f.repo.git({"for-each-ref", "--format=%(objectname) %(refname)"}))) {
        auto id = l.substr(0, 40);
        auto name = l.substr(41);
        if (text::starts_with(name, "refs/heads/"))
            expected[id].push_back({name.substr(11), "branch", name == "refs/heads/main"});
        else if (text::starts_with(name, "refs/tags/"))
            expected[id].push_back({name.substr(10), "tag", false});
        else if (text::starts_with(name, "refs/remotes/") && !text::ends_with(name, "/HEAD"))
            expected[id].push_back({name.substr(13), "remote", false});
    }
    for (auto& [id, labels] : expected)
        std::sort(labels.begin(), labels.end(), [](const RefInfo& a, const RefInfo& b) {
            auto rank = [](const std::string& k) { return k == "head" ? 0 : k == "branch" ? 1 : k == "tag" ? 2 : 3; };
            return std::make_pair(rank(a.kind), a.name) < std::make_pair(rank(b.kind), b.name);
        });
    EXPECT_EQ(codec::encode(*refs), codec::encode(expected));

    // The annotated tag sits under its tag object, not under the commit.
    auto tag_object = trimmed(f.repo.git({"rev-parse", "v1"}));
    ASSERT_EQ(refs->count(tag_object), 1u);
    EXPECT_EQ(refs->at(tag_object)[0].name, "v1");
    const auto& head_labels = refs->at(f.c3);
    ASSERT_GE(head_labels.size(), 3u);
    EXPECT_EQ(codec::encode(head_labels[0]), codec::encode(RefInfo{"HEAD", "head", true}));
    EXPECT_EQ(codec::encode(head_labels[1]), codec::encode(RefInfo{"Zeta", "branch", false}));
    EXPECT_EQ(codec::encode(refs->at(f.c2)),
              codec::encode(std::vector<RefInfo>{{"alpha", "branch", false}, {"origin/main", "remote", false}}));

    f.repo.git({"switch", "-q", "--detach", f.c2});
    auto detached = git_refs_by_commit(f.repo.str());
    ASSERT_TRUE(detached);
    EXPECT_EQ(codec::encode(detached->at(f.c2)[0]), codec::encode(RefInfo{"HEAD", "head", true}));
    for (const auto& l : detached->at(f.c3))
        EXPECT_FALSE(l.is_head) << l.name;
}

TEST(GitCreateBranchAtHead, CreatesWithoutTouchingHeadAndRefusesExisting) {
    test::TempHome home;
    TestRepo unborn;
    auto none = git_create_branch_at_head(unborn.str(), "x");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind(), AppError::Kind::Other);
    EXPECT_TRUE(text::starts_with(none.error().display(), "cannot resolve HEAD commit: ")) << none.error().display();

    TestRepo repo;
    repo.write("a.txt", "a\n");
    auto c1 = repo.commit("first");
    ASSERT_TRUE(git_create_branch_at_head(repo.str(), "feature/x"));
    EXPECT_EQ(trimmed(repo.git({"rev-parse", "refs/heads/feature/x"})), c1);
    EXPECT_EQ(trimmed(repo.git({"symbolic-ref", "HEAD"})), "refs/heads/main");

    for (std::string bad : {"feature/x", "bad..name"}) {
        auto r = git_create_branch_at_head(repo.str(), bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().kind(), AppError::Kind::Git) << bad;
    }
}

// Two branches that differ in a.txt, with user identity configured.
struct SwitchRepo {
    TestRepo repo;
    SwitchRepo(bool identity = true) {
        if (identity) set_identity(repo);
        repo.write("a.txt", "main\n");
        repo.write("shared.txt", "same\n");
        repo.commit("first");
        repo.git({"branch", "other"});
        repo.write("a.txt", "changed on main\n");
        repo.commit("second");
    }
    std::string head_ref() const { return trimmed(repo.git({"symbolic-ref", "HEAD"})); }
    std::vector<std::string> stashes() const { return lines(repo.git({"stash", "list", "--format=%gs"})); }
};

TEST(GitSwitchBranch, MissingBranchesAndUnbornHead) {
    test::TempHome home;
    SwitchRepo s;
    auto missing = git_switch_branch(s.repo.str(), "x", false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "invalid argument: branch 'x' does not exist");

    auto created = git_switch_branch(s.repo.str(), "new", true);
    ASSERT_TRUE(created) << created.error().display();
    EXPECT_EQ(*created, std::nullopt);
    EXPECT_EQ(s.head_ref(), "refs/heads/new");

    TestRepo unborn;
    auto r = git_switch_branch(unborn.str(), "x", true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), AppError::Kind::Other);
    EXPECT_TRUE(text::starts_with(r.error().display(), "cannot create branch from HEAD: ")) << r.error().display();
}

TEST(GitSwitchBranch, UnblockedSwitchesCarryChangesAndMakeNoStash) {
    test::TempHome home;
    SwitchRepo s;
    auto same = git_switch_branch(s.repo.str(), "main", false);
    ASSERT_TRUE(same) << same.error().display();
    EXPECT_EQ(*same, std::nullopt);

    s.repo.write("shared.txt", "edited\n"); // same on both branches: nothing blocks
    s.repo.write("untracked.txt", "u\n");
    auto r = git_switch_branch(s.repo.str(), "other", false);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(*r, std::nullopt);
    EXPECT_EQ(s.head_ref(), "refs/heads/other");
    EXPECT_EQ(test::read_file(s.repo.path() / "a.txt"), "main\n");
    EXPECT_EQ(test::read_file(s.repo.path() / "shared.txt"), "edited\n");
    EXPECT_TRUE(s.stashes().empty());
}

TEST(GitSwitchBranch, BlockedSwitchStashesEverythingAndCompletes) {
    test::TempHome home;
    SwitchRepo s;
    s.repo.write("a.txt", "local edit\n");
    s.repo.write("shared.txt", "staged edit\n");
    s.repo.git({"add", "shared.txt"});
    s.repo.write("untracked.txt", "u\n");

    auto r = git_switch_branch(s.repo.str(), "other", false);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE(std::regex_match(
        **r, std::regex(R"(ORV auto-stash before switching to other \(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\))")))
        << **r;

    EXPECT_EQ(s.head_ref(), "refs/heads/other");
    EXPECT_EQ(s.repo.git({"status", "--porcelain"}), "");
    EXPECT_EQ(test::read_file(s.repo.path() / "a.txt"), "main\n");
    EXPECT_FALSE(test::fs::exists(s.repo.path() / "untracked.txt"));
    // The stash holds the tracked, staged and untracked changes and is left in the list.
    EXPECT_EQ(s.stashes(), std::vector<std::string>{"On main: " + **r});
    EXPECT_EQ(s.repo.git({"show", "stash@{0}:a.txt"}), "local edit\n");
    EXPECT_EQ(s.repo.git({"show", "stash@{0}^2:shared.txt"}), "staged edit\n");
    EXPECT_EQ(s.repo.git({"show", "stash@{0}^3:untracked.txt"}), "u\n");
}

TEST(GitSwitchBranch, BlockedSwitchWithoutIdentityFailsAndChangesNothing) {
    test::TempHome home;
    SwitchRepo s(false);
    s.repo.write("a.txt", "local edit\n");
    auto r = git_switch_branch(s.repo.str(), "other", false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), AppError::Kind::Git);
    EXPECT_NE(r.error().display().find("user.name"), std::string::npos) << r.error().display();
    EXPECT_EQ(s.head_ref(), "refs/heads/main");
    EXPECT_EQ(test::read_file(s.repo.path() / "a.txt"), "local edit\n");
    EXPECT_TRUE(s.stashes().empty());
}

TEST(GitSwitchBranch, AutoStashMessageUsesUtc) {
    EXPECT_EQ(auto_stash_message("feature/x", 1772719629),
              "ORV auto-stash before switching to feature/x (2026-03-05T14:07:09Z)");
}

TEST(GitRepoBranchesReply, FailuresBecomeTheErrorAndNamesComeFromThePath) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.commit("first");
    auto ok = git_repo_branches_reply(repo.str());
    EXPECT_EQ(ok.error, std::nullopt);
    EXPECT_EQ(ok.name, repo.path().filename().string());
    ASSERT_EQ(ok.branches.local.size(), 1u);

    const std::string base = (repo.path() / "missing").string();
    struct Case {
        std::string path, name;
    } cases[] = {{base + "/proj", "proj"},
                 {base + "/proj/", "proj"},
                 {base + "/proj/.", "proj"},
                 {base + "/..", "?"},
                 {"/", "?"},
                 {"", "?"},
                 {base + "/\xff", "?"}};
    for (const auto& c : cases) {
        auto r = git_repo_branches_reply(c.path);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.name, c.name) << c.path;
        EXPECT_TRUE(r.branches.local.empty() && r.branches.remote.empty());
        EXPECT_TRUE(r.error.has_value()) << c.path;
    }
    auto missing = git_repo_branches_reply(base);
    EXPECT_EQ(repo_branches_reply_serialize({missing}),
              R"([{"path":")" + base +
                  R"(","name":"missing","branches":{"local":[],"remote":[]},"error":"repo not found at )" + base +
                  R"("}])");
    auto both = json::to_text(codec::parse(repo_branches_reply_serialize({ok})).value()[0]["error"]);
    EXPECT_EQ(both, "null");
}

TEST(GitRebasePlan, CommitsOldestFirstWithWholeMessages) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "1\n");
    auto c1 = repo.commit("first");
    repo.write("a.txt", "2\n");
    auto c2 = repo.commit("second\n\nbody line");
    repo.write("a.txt", "3\n");
    auto c3 = repo.commit("third");

    auto plan = git_rebase_plan(repo.str(), "HEAD~2");
    ASSERT_TRUE(plan) << plan.error().display();
    ASSERT_EQ(plan->size(), 2u);
    EXPECT_EQ(codec::encode((*plan)[0]),
              codec::encode(CommitDetail{c2, c2.substr(0, 8), "pick", "second", "second\n\nbody line\n"}));
    EXPECT_EQ((*plan)[1].oid, c3);

    struct Case {
        std::string base, text;
    } cases[] = {
        {"   ", "invalid argument: base revspec is empty"},
        {c3, "invalid argument: no commits between '" + c3 + "' and HEAD; nothing to rebase"},
        {"HEAD", "invalid argument: no commits between 'HEAD' and HEAD; nothing to rebase"},
        {"nope", "invalid argument: cannot resolve base 'nope': "},
        {"HEAD^{tree}", "invalid argument: base 'HEAD^{tree}' is not a commit: "},
    };
    for (const auto& c : cases) {
        auto r = git_rebase_plan(repo.str(), c.base);
        ASSERT_FALSE(r) << c.base;
        EXPECT_EQ(r.error().kind(), AppError::Kind::Invalid);
        EXPECT_TRUE(text::starts_with(r.error().display(), c.text)) << r.error().display();
    }

    repo.git({"switch", "-q", "--orphan", "empty"});
    auto unborn = git_rebase_plan(repo.str(), c1);
    ASSERT_FALSE(unborn);
    EXPECT_EQ(unborn.error().kind(), AppError::Kind::Other);
    EXPECT_TRUE(text::starts_with(unborn.error().display(), "cannot resolve HEAD: ")) << unborn.error().display();
}

} // namespace
} // namespace orv::git
