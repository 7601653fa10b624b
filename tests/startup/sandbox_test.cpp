#include "startup/sandbox.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/process.hpp"
#include "dispatch/dispatcher.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
using test::git_in;
using test::read_file;
using test::TempHome;

struct SandboxTest : ::testing::Test {
    TempHome home;
    shell::AppHandle app;
    fs::path root = home.data() / "orvane" / "sandbox";

    dispatch::Reply call(const char* name, const Json& payload) {
        return dispatch::run_command(*dispatch::find_command(name), payload, false, app);
    }
    fs::path build(const std::string& topic) {
        auto r = call("w3h_sandbox_build", {{"topicId", topic}});
        EXPECT_TRUE(r.ok) << r.value;
        EXPECT_EQ(r.value, Json({{"topic", topic}, {"path", (root / topic).string()}, {"created", true}}));
        return root / topic;
    }
    // git in the sandbox with no identity of its own, so the repository's settings show.
    static std::string git(const fs::path& dir, const std::vector<std::string>& args) {
        process::Options o;
        o.argv = {"git"};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.cwd = dir;
        auto r = process::run(o);
        EXPECT_TRUE(r && r->success()) << (r ? r->err : r.error().display());
        return r ? r->out : "";
    }
};

TEST_F(SandboxTest, CatalogListsTheSixTopicsInOrder) {
    auto r = call("w3h_sandbox_catalog", Json::object());
    ASSERT_TRUE(r.ok);
    std::vector<std::string> ids;
    for (const auto& t : r.value["topics"])
        ids.push_back(t["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"intro", "branching", "merge-conflict", "stash", "rebase", "amend"}));
    EXPECT_EQ(r.value["topics"][0].dump(),
              R"({"id":"intro","title":"Hello ORV","description":"Single branch, three commits. Practice stage, )"
              R"(commit, and view history without breaking anything real.","estimated_minutes":5})");
}

TEST_F(SandboxTest, IntroBuildsOnceAsTheSandboxIdentity) {
    auto dir = build("intro");
    EXPECT_EQ(git(dir, {"log", "--reverse", "--format=%s|%an|%G?", "main"}),
              "Add README|ORV Sandbox|N\nAdd src/main.rs|ORV Sandbox|N\nGreet ORV|ORV Sandbox|N\n");
    EXPECT_EQ(read_file(dir / "src/main.rs"), "fn main() {\n    println!(\"Hello, ORV!\");\n}\n");
    EXPECT_EQ(read_file(dir / "README.md"), "# Hello ORV\n\nThis is your sandbox.\n");

    // A user's practice work survives a second build.
    test::write_file(dir / "mine.txt", "practice");
    auto again = call("w3h_sandbox_build", {{"topicId", "intro"}});
    EXPECT_EQ(again.value, Json({{"topic", "intro"}, {"path", dir.string()}, {"created", false}}));
    EXPECT_EQ(read_file(dir / "mine.txt"), "practice");
    EXPECT_EQ(git(dir, {"rev-list", "--count", "HEAD"}), "3\n");
}

TEST_F(SandboxTest, TheUsersGitEnvironmentDoesNotReachTheSandbox) {
    auto decoy = home.path() / "decoy";
    {
        // An identity, a signing request and a redirected repository, all of which outrank the
        // repository's own settings.
        test::ScopedEnv author("GIT_AUTHOR_NAME", "User Name"), author_mail("GIT_AUTHOR_EMAIL", "user@example.com"),
            committer("GIT_COMMITTER_NAME", "User Name"), committer_mail("GIT_COMMITTER_EMAIL", "user@example.com"),
            count("GIT_CONFIG_COUNT", "1"), key("GIT_CONFIG_KEY_0", "commit.gpgsign"),
            value("GIT_CONFIG_VALUE_0", "true"), dir("GIT_DIR", decoy.string());
        build("amend");
    }
    EXPECT_EQ(git(root / "amend", {"log", "--format=%an <%ae> %cn <%ce> %G?"}),
              "ORV Sandbox <sandbox@orvane.invalid> ORV Sandbox <sandbox@orvane.invalid> N\n");
    EXPECT_FALSE(fs::exists(decoy));
}

TEST_F(SandboxTest, TopicsLeaveTheirExercisesReady) {
    auto stash = build("stash");
    EXPECT_EQ(git(stash, {"branch", "--show-current"}), "main\n");
    EXPECT_EQ(git(stash, {"status", "--porcelain"}), "?? feature.txt\n?? scratch.txt\n");
    EXPECT_EQ(read_file(stash / "feature.txt"), "Dirty work in progress\n");
    EXPECT_EQ(git(stash, {"show", "feature:feature.txt"}), "Initial feature\n");

    auto rebase = build("rebase");
    EXPECT_EQ(git(rebase, {"branch", "--show-current"}), "feature\n");
    EXPECT_EQ(git(rebase, {"log", "--format=%s", "main..feature"}),
              "WIP: third attempt\nWIP: second attempt\nWIP: first attempt\n");

    auto conflict = build("merge-conflict");
    EXPECT_EQ(git(conflict, {"branch", "--show-current"}), "main\n");
    git(conflict, {"merge", "-q", "--ff-only", "branch-a"});
    auto merge = git_in(conflict, {"merge", "-q", "branch-b"});
    EXPECT_NE(merge.code, 0);
    EXPECT_EQ(git(conflict, {"diff", "--name-only", "--diff-filter=U"}), "README.md\n");

    auto branching = build("branching");
    EXPECT_EQ(git(branching, {"rev-list", "--count", "main..feature-a"}), "1\n");
    EXPECT_EQ(git(branching, {"rev-list", "--count", "main..feature-b"}), "1\n");

    EXPECT_EQ(git(build("amend"), {"log", "--format=%s"}), "Add REDAME with typo\n");
}

TEST_F(SandboxTest, UnknownTopicsAreRefusedBeforeTheDiskIsTouched) {
    for (const char* topic : {"Intro", "intro ", "", "..", "../intro", "/tmp/intro"}) {
        for (const char* command : {"w3h_sandbox_build", "w3h_sandbox_destroy"}) {
            auto r = call(command, {{"topicId", topic}});
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.value, "invalid argument: unknown sandbox topic `" + std::string(topic) + "`");
        }
    }
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(SandboxTest, DestroyRemovesABuiltTopicOnly) {
    EXPECT_EQ(call("w3h_sandbox_destroy", {{"topicId", "amend"}}).value, false);
    build("amend");
    EXPECT_EQ(call("w3h_sandbox_destroy", {{"topicId", "amend"}}).value, true);
    EXPECT_FALSE(fs::exists(root / "amend"));
    EXPECT_EQ(call("w3h_sandbox_destroy", {{"topicId", "amend"}}).value, false);
    build("amend"); // buildable again
}

TEST_F(SandboxTest, WithoutGitTheBuildFailsAndLeavesItsFolder) {
    std::string saved = std::getenv("PATH");
    setenv("PATH", (home.path() / "no-bin").c_str(), 1);
    auto r = sandbox_build("amend");
    setenv("PATH", saved.c_str(), 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display().rfind("failed to spawn git: ", 0), 0u) << r.error().display();
    EXPECT_TRUE(fs::is_empty(root / "amend"));
    auto again = sandbox_build("amend");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->created);
}

TEST_F(SandboxTest, AFailingGitStepNamesItsArguments) {
    auto dir = home.path() / "plain";
    fs::create_directories(dir);
    auto r = sandbox_git(dir, {"checkout", "-q", "no \"such\" branch"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display().rfind(R"(git ["checkout", "-q", "no \"such\" branch"] failed: fatal: )", 0), 0u)
        << r.error().display();
}

} // namespace
} // namespace orv::startup
