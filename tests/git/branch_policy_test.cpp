#include "git/branch_policy.hpp"

#include <gtest/gtest.h>

#include <ctime>

#include "core/json.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using sync::W9dBranchPolicy;
using sync::W9dBranchScope;
using test::TestRepo;

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// main plus release/1.0, release/x/y, feat12, feature and an old branch.
struct PolicyRepo {
    TestRepo repo;
    std::string c1, c2;
    PolicyRepo() {
        repo.write("a.txt", "1\n");
        c1 = repo.commit("first"); // dated 1700000001
        repo.write("a.txt", "2\n");
        c2 = repo.commit("second");
        for (std::string b : {"release/1.0", "release/x/y", "feat12", "feature"})
            repo.git({"branch", b});
        repo.git({"branch", "old", c1});
    }
    W9dBranchPolicy policy(W9dBranchScope scope) const {
        W9dBranchPolicy p;
        p.repo_path = repo.str();
        p.scope = scope;
        return p;
    }
};

std::map<std::string, std::pair<bool, std::string>> decisions(const W9dBranchPreview& p) {
    std::map<std::string, std::pair<bool, std::string>> out;
    for (const auto& d : p.decisions)
        out[d.branch] = {d.included, d.reason};
    return out;
}

TEST(BranchGlobMatch, WholeNameBytewise) {
    struct Case {
        std::string pattern, name;
        bool match;
    } cases[] = {
        {"release/*", "release/1.0", true},
        {"release/*", "release/x/y", true},
        {"release/*", "release/", true},
        {"release/*", "release", false},
        {"feat??", "feat12", true},
        {"feat??", "feature", false},
        {"feat?", "feat1", true},
        {"feat?", "feat", false},
        {"*", "", true},
        {"*", "any/thing", true},
        {"?", "a", true},
        {"?", "ab", false},
        {"?", "\xc3\xa9", false},
        {"??", "\xc3\xa9", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*x*", "abxcd", true},
        {"Main", "main", false},
        {"**a", "ba", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(branch_glob_match(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(GitBranchPolicyPreview, NoStoredPolicyIncludesEveryLocalBranch) {
    test::TempHome home;
    PolicyRepo f;
    f.repo.git({"update-ref", "refs/remotes/origin/main", f.c2});
    auto p = git_branch_policy_preview(f.repo.str());
    ASSERT_TRUE(p) << p.error().display();
    EXPECT_EQ(p->repo_path, f.repo.str());
    ASSERT_EQ(p->decisions.size(), 6u);
    for (const auto& d : p->decisions) {
        EXPECT_TRUE(d.included) << d.branch;
        EXPECT_EQ(d.reason, "scope=all");
    }
    auto j = codec::encode(*p);
    EXPECT_EQ(j["scope"], "all");
    EXPECT_EQ(json::to_text(j["decisions"][0]), R"({"branch":"feat12","included":true,"reason":"scope=all"})");
}

TEST(GitBranchPolicyPreview, StoredPolicyIsFoundByExactPath) {
    test::TempHome home;
    PolicyRepo f;
    auto path = sync::w9d_store_path();
    ASSERT_TRUE(path);
    test::write_file(*path, "[[branch_policies]]\nrepo_path = \"" + f.repo.str() +
                                "/\"\nscope = \"tagged_only\"\n\n"
                                "[[branch_policies]]\nrepo_path = \"" +
                                f.repo.str() +
                                "\"\nscope = \"default_only\"\nexclude_globs = [\"release/*\"]\n\n"
                                "[[branch_policies]]\nrepo_path = \"" +
                                f.repo.str() + "\"\nscope = \"all\"\n");
    auto p = git_branch_policy_preview(f.repo.str());
    ASSERT_TRUE(p) << p.error().display();
    EXPECT_EQ(p->scope, W9dBranchScope::DefaultOnly);
    auto d = decisions(*p);
    EXPECT_EQ(d["main"], std::make_pair(true, std::string("default branch is main")));
    EXPECT_EQ(d["feature"], std::make_pair(false, std::string("default branch is main")));

    test::write_file(*path, "[[branch_policies]]\nscope = \"all\"\n");
    auto broken = git_branch_policy_preview(f.repo.str());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind(), AppError::Kind::TomlDe);
}

TEST(GitBranchPolicyPreview, ScopesGlobsAndTheirReasons) {
    test::TempHome home;
    PolicyRepo f;
    auto all = f.policy(W9dBranchScope::All);
    all.exclude_globs = {"release/*"};
    all.include_globs = {"feat??", "release/1.0", "m*"};
    auto p = branch_policy_preview_with(f.repo.str(), all, 0);
    ASSERT_TRUE(p) << p.error().display();
    auto d = decisions(*p);
    EXPECT_EQ(d["release/1.0"], std::make_pair(false, std::string("excluded by glob release/*")));
    EXPECT_EQ(d["release/x/y"], std::make_pair(false, std::string("excluded by glob release/*")));
    EXPECT_EQ(d["feat12"], std::make_pair(true, std::string("scope=all")));
    EXPECT_EQ(d["feature"], std::make_pair(false, std::string("no include glob matched")));
    EXPECT_EQ(d["main"], std::make_pair(true, std::string("scope=all")));

    // Active only, 31 days after the old branch's tip: the cutoff and the tip time in seconds.
    auto active = f.policy(W9dBranchScope::ActiveOnly);
    active.include_globs = {"old", "main"};
    const std::int64_t tip = std::stoll(trimmed(f.repo.git({"log", "-1", "--format=%ct", "old"})));
    p = branch_policy_preview_with(f.repo.str(), active, tip + 31 * 86400);
    ASSERT_TRUE(p);
    d = decisions(*p);
    const std::string cutoff = std::to_string(tip + 86400);
    EXPECT_EQ(d["old"],
              std::make_pair(false, "active cutoff " + cutoff + "s, branch tip " + std::to_string(tip) + "s"));
    // Failing the scope wins over a matching include glob.
    EXPECT_FALSE(d["main"].first);

    active.active_days = 0;
    p = branch_policy_preview_with(f.repo.str(), active, tip);
    ASSERT_TRUE(p);
    EXPECT_TRUE(decisions(*p)["old"].first);
}

TEST(GitBranchPolicyPreview, DefaultOnlyWithDetachedHeadIncludesNothing) {
    test::TempHome home;
    PolicyRepo f;
    f.repo.git({"switch", "-q", "--detach", f.c1});
    auto p = branch_policy_preview_with(f.repo.str(), f.policy(W9dBranchScope::DefaultOnly), 0);
    ASSERT_TRUE(p);
    for (const auto& d : p->decisions) {
        EXPECT_FALSE(d.included) << d.branch;
        EXPECT_EQ(d.reason, "default branch is HEAD");
    }
}

TEST(GitBranchPolicyPreview, TaggedOnlyCountsTagsOnTheTipOnly) {
    test::TempHome home;
    PolicyRepo f;
    f.repo.git({"config", "user.name", "T"});
    f.repo.git({"config", "user.email", "t@example.com"});
    f.repo.write("b.txt", "b\n");
    f.repo.git({"switch", "-q", "-c", "light"});
    auto light_tip = f.repo.commit("light tip");
    f.repo.git({"tag", "lt", light_tip});
    f.repo.git({"switch", "-q", "-c", "annotated", f.c1});
    f.repo.write("c.txt", "c\n");
    auto ann_tip = f.repo.commit("annotated tip");
    f.repo.git({"tag", "-a", "-m", "x", "at", ann_tip});
    f.repo.git({"tag", "on-tree", ann_tip + "^{tree}"});
    f.repo.git({"tag", "older", f.c1});

    auto p = branch_policy_preview_with(f.repo.str(), f.policy(W9dBranchScope::TaggedOnly), 0);
    ASSERT_TRUE(p);
    auto d = decisions(*p);
    EXPECT_EQ(d["light"], std::make_pair(true, std::string("scope=tagged_only")));
    EXPECT_TRUE(d["annotated"].first);
    EXPECT_EQ(d["main"], std::make_pair(false, std::string("scope=tagged_only"))); // tagged below its tip only
    EXPECT_TRUE(d["old"].first);                                                   // its tip carries "older"
}

TEST(GitBranchPolicyPreview, UnbornAndMissingRepositories) {
    test::TempHome home;
    TestRepo unborn;
    auto p = git_branch_policy_preview(unborn.str());
    ASSERT_TRUE(p) << p.error().display();
    EXPECT_TRUE(p->decisions.empty());
    auto missing = git_branch_policy_preview((unborn.path() / "nope").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "repo not found at " + (unborn.path() / "nope").string());
}

} // namespace
} // namespace orv::git
