// Branch and reference listings, checkout, branch creation and reset to upstream through the
// command table, against real repositories with a bare repository as their origin.
#include <gtest/gtest.h>

#include <regex>

#include "command_calls.hpp"

namespace orv::test {
namespace {

struct RepoBranches : RepoCommandTest {
    std::string head_ref() { return without_newline(repo.git({"symbolic-ref", "-q", "HEAD"})); }
    std::string stashes() { return repo.git({"stash", "list", "--format=%gs"}); }
    void identity() {
        repo.git({"config", "user.name", "Config User"});
        repo.git({"config", "user.email", "config@example.com"});
    }
};

TEST_F(RepoBranches, ListsWithUpstreamsDistancesAndSymbolicRemotes) {
    TestRepo origin(true);
    repo.git({"remote", "add", "origin", origin.str()});
    repo.write("f.txt", "1");
    repo.commit("c1");
    repo.git({"branch", "topic"});
    repo.write("f.txt", "2");
    repo.commit("c2");
    repo.git({"push", "-q", "-u", "origin", "main"});
    // The remote moves on by one commit that main has not seen.
    repo.git({"checkout", "-q", "-b", "tmp"});
    repo.write("f.txt", "x");
    std::string x = repo.commit("x");
    repo.git({"update-ref", "refs/remotes/origin/main", x});
    repo.git({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
    repo.git({"checkout", "-q", "main"});
    repo.git({"branch", "-q", "-D", "tmp"});
    repo.write("f.txt", "3");
    repo.commit("c3");
    repo.write("f.txt", "4");
    repo.commit("c4");

    EXPECT_EQ(json::to_text(call_ok("repo_branches", with_path({}))),
              R"({"local":[)"
              R"({"name":"main","is_head":true,"is_remote":false,"upstream":"origin/main","ahead":2,"behind":1,)"
              R"("last_commit_summary":"c4","last_commit_timestamp":1700000005},)"
              R"({"name":"topic","is_head":false,"is_remote":false,"upstream":null,"ahead":0,"behind":0,)"
              R"("last_commit_summary":"c1","last_commit_timestamp":1700000001}],)"
              R"("remote":[)"
              R"({"name":"origin/HEAD","is_head":false,"is_remote":true,"upstream":null,"ahead":0,"behind":0,)"
              R"("last_commit_summary":null,"last_commit_timestamp":null},)"
              R"({"name":"origin/main","is_head":false,"is_remote":true,"upstream":null,"ahead":0,"behind":0,)"
              R"("last_commit_summary":"x","last_commit_timestamp":1700000003}]})");
}

TEST_F(RepoBranches, HeadBranchFirstThenByNameAndDetachedHead) {
    std::string c = repo.commit("c");
    repo.git({"branch", "b"});
    repo.git({"branch", "a"});
    repo.git({"checkout", "-q", "-b", "z"});
    std::vector<std::string> names;
    const Json lists = call_ok("repo_branches", with_path({}));
    for (const auto& b : lists.at("local")) names.push_back(b.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "b", "main"}));

    repo.git({"checkout", "-q", "--detach"});
    const Json detached = call_ok("repo_branches", with_path({}));
    EXPECT_EQ(detached.at("local").size(), 4u);
    for (const auto& b : detached.at("local")) EXPECT_FALSE(b.at("is_head")) << b;
    Json refs = call_ok("repo_refs", with_path({}));
    ASSERT_TRUE(refs.contains(c));
    EXPECT_EQ(json::to_text(refs[c][0]), R"({"name":"HEAD","kind":"head","is_head":true})");
    EXPECT_EQ(refs[c][1].at("is_head"), false) << "no branch is current on a detached HEAD";

    const std::string nowhere = (repo.path() / "none").string();
    EXPECT_EQ(call_err("repo_branches", {{"path", nowhere}}), "repo not found at " + nowhere);
    EXPECT_EQ(call_err("repo_refs", {{"path", nowhere}}), "repo not found at " + nowhere);
    EXPECT_EQ(call_err("repo_refs", Json::object()),
              "invalid args `path` for command `repo_refs`: command repo_refs missing required key path");
}

TEST_F(RepoBranches, RefsByCommitInKindOrderWithTagObjectsUnpeeled) {
    identity();
    std::string c = repo.commit("c");
    repo.git({"tag", "release-1"});
    repo.git({"tag", "-a", "v2", "-m", "two"});
    repo.git({"update-ref", "refs/remotes/origin/main", c});
    repo.git({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
    repo.git({"update-ref", "refs/notes/commits", c});
    std::string tag_object = rev("refs/tags/v2");

    Json refs = call_ok("repo_refs", with_path({}));
    EXPECT_EQ(refs.size(), 2u);
    EXPECT_EQ(json::to_text(refs[c]), R"([{"name":"HEAD","kind":"head","is_head":true},)"
                                      R"({"name":"main","kind":"branch","is_head":true},)"
                                      R"({"name":"release-1","kind":"tag","is_head":false},)"
                                      R"({"name":"origin/main","kind":"remote","is_head":false}])");
    EXPECT_EQ(json::to_text(refs[tag_object]), R"([{"name":"v2","kind":"tag","is_head":false}])");
    std::vector<std::string> keys;
    for (const auto& [k, v] : refs.items()) keys.push_back(k);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST_F(RepoBranches, BranchesForAllAnswersEveryPathSortedByName) {
    repo.commit("c");
    const auto beta = home.path() / "Beta";
    const auto alpha = home.path() / "alpha";
    fs::create_directories(alpha);
    test::git_in(home.path(), {"clone", "-q", repo.str(), beta.string()});

    Json all = call_ok("branches_for_all", {{"paths", {beta.string(), alpha.string()}}});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(json::to_text(all[0]), R"({"path":")" + alpha.string() + R"(","name":"alpha",)"
                                     R"("branches":{"local":[],"remote":[]},)"
                                     R"("error":"repo not found at )" + alpha.string() + R"("})");
    EXPECT_EQ(all[1].at("name"), "Beta");
    EXPECT_TRUE(all[1].at("error").is_null());
    EXPECT_EQ(all[1].at("branches").at("local")[0].at("upstream"), "origin/main");

    EXPECT_EQ(call_ok("branches_for_all", {{"paths", Json::array()}}), Json::array());
    EXPECT_EQ(call_ok("branches_for_all", {{"paths", {alpha.string() + "/"}}})[0].at("name"), "alpha");
    EXPECT_EQ(call_ok("branches_for_all", {{"paths", {"/"}}})[0].at("name"), "?");
    EXPECT_TRUE(starts_with(call_err("branches_for_all", {{"paths", "x"}}),
                            "invalid args `paths` for command `branches_for_all`: "));
}

struct RepoCheckout : RepoBranches {
    void SetUp() override {
        repo.write("f.txt", "main\n");
        repo.write("g.txt", "same\n");
        repo.commit("base");
        repo.git({"branch", "feature"});
        repo.write("f.txt", "main 2\n");
        repo.commit("main change");
    }
};

TEST_F(RepoCheckout, SwitchesCleanlyOrAfterStashingChangesInTheWay) {
    identity();
    EXPECT_TRUE(call_ok("repo_checkout", with_path({{"branch", "feature"}, {"createIfMissing", false}})).is_null());
    EXPECT_EQ(head_ref(), "refs/heads/feature");
    EXPECT_EQ(test::read_file(repo.path() / "f.txt"), "main\n");
    EXPECT_EQ(stashes(), "");

    // A change to a file that is the same on both branches travels along.
    repo.write("g.txt", "local edit\n");
    EXPECT_TRUE(call_ok("repo_checkout", with_path({{"branch", "main"}, {"createIfMissing", false}})).is_null());
    EXPECT_EQ(head_ref(), "refs/heads/main");
    EXPECT_EQ(test::read_file(repo.path() / "g.txt"), "local edit\n");
    EXPECT_EQ(stashes(), "");

    // One that the switch would overwrite is stashed, untracked files with it.
    repo.write("f.txt", "uncommitted\n");
    repo.write("new.txt", "untracked\n");
    EXPECT_TRUE(call_ok("repo_checkout", with_path({{"branch", "feature"}, {"createIfMissing", false}})).is_null());
    EXPECT_EQ(head_ref(), "refs/heads/feature");
    EXPECT_EQ(test::read_file(repo.path() / "f.txt"), "main\n");
    EXPECT_FALSE(fs::exists(repo.path() / "new.txt"));
    EXPECT_TRUE(std::regex_match(stashes(), std::regex("On main: ORV auto-stash before switching to feature "
                                                       "\\(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\)\n")))
        << stashes();
}

TEST_F(RepoCheckout, CreatesMissingBranchesOnlyWhenAsked) {
    std::string head = repo.head();
    EXPECT_EQ(call_err("repo_checkout", with_path({{"branch", "nope"}, {"createIfMissing", false}})),
              "invalid argument: branch 'nope' does not exist");
    EXPECT_TRUE(starts_with(call_err("repo_checkout", with_path({{"branch", "nope"}, {"createIfMissing", "yes"}})),
                            "invalid args `createIfMissing` for command `repo_checkout`: "));
    EXPECT_EQ(head_ref(), "refs/heads/main");

    EXPECT_TRUE(call_ok("repo_checkout", with_path({{"branch", "fresh"}, {"createIfMissing", true}})).is_null());
    EXPECT_EQ(head_ref(), "refs/heads/fresh");
    EXPECT_EQ(rev("fresh"), head);

    TestRepo empty;
    EXPECT_TRUE(starts_with(call_err("repo_checkout", {{"path", empty.str()}, {"branch", "x"}, {"createIfMissing", true}}),
                            "cannot create branch from HEAD: "));
}

TEST_F(RepoCheckout, WithoutAnIdentityNothingIsStashedOrSwitched) {
    repo.write("f.txt", "uncommitted\n");
    std::string e = call_err("repo_checkout", with_path({{"branch", "feature"}, {"createIfMissing", false}}));
    EXPECT_TRUE(starts_with(e, "git error: ")) << e;
    EXPECT_EQ(head_ref(), "refs/heads/main");
    EXPECT_EQ(stashes(), "");
    EXPECT_EQ(test::read_file(repo.path() / "f.txt"), "uncommitted\n");
}

TEST_F(RepoBranches, CreateBranchAtHeadLeavesHeadAlone) {
    EXPECT_EQ(call_err("create_branch_at_head", {{"path", (repo.path() / "none").string()}, {"name", "   "}}),
              "invalid argument: branch name is empty");
    EXPECT_TRUE(starts_with(call_err("create_branch_at_head", with_path({{"name", "topic"}})),
                            "cannot resolve HEAD commit: "));

    std::string head = repo.commit("c");
    EXPECT_TRUE(call_ok("create_branch_at_head", with_path({{"name", "topic"}})).is_null());
    EXPECT_EQ(rev("topic"), head);
    EXPECT_EQ(head_ref(), "refs/heads/main");
    for (const char* name : {"topic", " topic"})
        EXPECT_TRUE(starts_with(call_err("create_branch_at_head", with_path({{"name", name}})), "git error: ")) << name;
}

TEST_F(RepoBranches, ResetToUpstreamDropsLocalWork) {
    TestRepo origin(true);
    repo.git({"remote", "add", "origin", origin.str()});
    repo.write("f.txt", "pushed\n");
    std::string pushed = repo.commit("pushed");
    repo.git({"push", "-q", "origin", "main"});
    repo.write("f.txt", "local\n");
    repo.commit("local");
    repo.write("f.txt", "dirty\n");

    EXPECT_TRUE(call_ok("reset_branch_to_upstream", with_path({{"branch", "main"}})).is_null());
    EXPECT_EQ(repo.head(), pushed);
    EXPECT_EQ(test::read_file(repo.path() / "f.txt"), "pushed\n");

    std::string e = call_err("reset_branch_to_upstream", with_path({{"branch", "feature"}}));
    EXPECT_TRUE(starts_with(e, "reset --hard origin/feature failed: ")) << e;
    EXPECT_NE(e.find("origin/feature"), e.rfind("origin/feature")) << "git's own error follows: " << e;
    EXPECT_EQ(repo.head(), pushed);
}

} // namespace
} // namespace orv::test
