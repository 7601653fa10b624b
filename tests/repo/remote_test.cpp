// Fetching, pulling, the raw git console and pushing, against bare repositories in temporary
// folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/json.hpp"
#include "repo/push.hpp"
#include "repo/remote_calls.hpp"
#include "security/audit.hpp"
#include "security/enforce.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using namespace orv::test;
using namespace orv::test::remote;
namespace fs = std::filesystem;

struct RepoRemote : ::testing::Test, WithOrigin {
    TempHome home;
    // The rule set is cached per process; each test starts from its own home's (absent) file.
    RepoRemote() { security::enforce_set_cache_clear(); }
    ~RepoRemote() override { security::enforce_set_cache_clear(); }
    Json at(Json more = Json::object()) {
        more["path"] = work.str();
        return more;
    }
};

TEST_F(RepoRemote, FetchRunsFetchAllPruneAndPrunesStaleBranches) {
    work.git({"push", "-q", "origin", "main:gone"});
    work.git({"fetch", "-q"});
    origin.git({"branch", "-D", "gone"});
    const std::string theirs = push_from_elsewhere();

    auto v = call_ok("repo_fetch", at());
    EXPECT_EQ(v["command"], "git fetch --all --prune");
    EXPECT_EQ(v["exit_code"], 0);
    EXPECT_EQ(without_newline(work.git({"rev-parse", "origin/main"})), theirs);
    EXPECT_NE(work.try_git({"rev-parse", "--verify", "-q", "origin/gone"}).code, 0) << "the stale branch is pruned";
    // The answer is the runner's record, keys in their order.
    const Json layout = {{"stdout", v["stdout"]}, {"stderr", v["stderr"]}, {"exit_code", 0},
                         {"command", "git fetch --all --prune"}};
    EXPECT_EQ(json::to_text(v), json::to_text(layout));
}

TEST_F(RepoRemote, PullTakesAtMostOneModeFlag) {
    struct Case {
        Json opts;
        const char* command;
    };
    const Case cases[] = {
        {{{"ff_only", true}, {"rebase", true}}, "git pull --rebase"},
        {{{"ff_only", false}, {"rebase", false}, {"other", 1}}, "git pull"},
        {Json::array({true, false}), "git pull --ff-only"},
    };
    for (const auto& c : cases) {
        auto v = call_ok("repo_pull", at({{"opts", c.opts}}));
        EXPECT_EQ(v["command"], c.command) << c.opts.dump();
        EXPECT_EQ(v["exit_code"], 0) << v.dump();
    }
}

TEST_F(RepoRemote, PullThatCannotFastForwardIsAnAnswerNotAnError) {
    push_from_elsewhere();
    work.write("a.txt", "mine\n");
    const std::string mine = work.commit("mine");

    auto v = call_ok("repo_pull", at({{"opts", {{"ff_only", true}, {"rebase", false}}}}));
    EXPECT_NE(v["exit_code"], 0);
    EXPECT_NE(v["stderr"].get<std::string>(), "");
    EXPECT_EQ(work.head(), mine);

    // With rebase the local commit goes on top of theirs.
    v = call_ok("repo_pull", at({{"opts", {{"ff_only", false}, {"rebase", true}}}}));
    EXPECT_EQ(v["exit_code"], 0) << v.dump();
    EXPECT_EQ(without_newline(work.git({"rev-parse", "HEAD~1"})), without_newline(work.git({"rev-parse", "origin/main"})));
}

TEST_F(RepoRemote, BadArgumentsFailBeforeGitRuns) {
    const std::string before = work.head();
    EXPECT_EQ(call_err("repo_pull", at({{"opts", {{"ff_only", true}}}})),
              "invalid args `opts` for command `repo_pull`: missing field `rebase`");
    EXPECT_EQ(call_err("repo_pull", at({{"opts", {{"ff_only", 1}, {"rebase", false}}}})).rfind("invalid args `opts`", 0),
              0u);
    EXPECT_EQ(call_err("repo_run_raw", at({{"args", "status"}})).rfind("invalid args `args` for command `repo_run_raw`", 0),
              0u);
    EXPECT_EQ(call_err("repo_push", at()).rfind("invalid args `force` for command `repo_push`", 0), 0u);
    EXPECT_EQ(call_err("push_branch", at({{"branch", "main"}})).rfind("invalid args `setUpstream` for command `push_branch`: ", 0),
              0u);
    EXPECT_EQ(work.head(), before);
}

TEST_F(RepoRemote, AFolderThatDoesNotExistIsTheRunnersError) {
    const std::string missing = (home.path() / "nowhere").string();
    for (const char* name : {"repo_fetch", "smart_push"})
        EXPECT_EQ(call_err(name, {{"path", missing}}).rfind("io error: ", 0), 0u) << name;
    EXPECT_EQ(call_err("repo_run_raw", {{"path", missing}, {"args", {"status"}}}).rfind("io error: ", 0), 0u);
}

TEST_F(RepoRemote, RawConsolePassesWordsAsOneArgumentEach) {
    auto v = call_ok("repo_run_raw", at({{"args", {"commit", "--allow-empty", "-qm", "two words"}}}));
    EXPECT_EQ(v["command"], "git commit --allow-empty -qm two words");
    EXPECT_EQ(v["exit_code"], 0) << v.dump();
    EXPECT_EQ(without_newline(work.git({"log", "-1", "--format=%s"})), "two words");

    v = call_ok("repo_run_raw", at({{"args", Json::array()}}));
    EXPECT_EQ(v["command"], "git ");
    EXPECT_EQ(v["exit_code"], 1);
    EXPECT_NE(v["stdout"].get<std::string>().find("usage: git"), std::string::npos);

    v = call_ok("repo_run_raw", at({{"args", {"rev-parse", "--verify", "no-such-ref"}}}));
    EXPECT_NE(v["exit_code"], 0);
    EXPECT_EQ(v["stdout"], "");

    // A password typed into a URL does not come back in the answer.
    v = call_ok("repo_run_raw", at({{"args", {"remote", "add", "up", "https://ann:s3cret@example.invalid/r.git"}}}));
    EXPECT_EQ(v["exit_code"], 0) << v.dump();
    EXPECT_EQ(v["command"], "git remote add up https://***@example.invalid/r.git");
}

// The console runs git's own commands and nothing else: each step of the known ways to plant
// and start a program is refused or harmless, and nothing has run or changed at the end.
TEST_F(RepoRemote, RawConsoleStartsNoOtherProgram) {
    const fs::path marker = home.path() / "ran";
    const std::string touch = "touch " + marker.string();
    const fs::path config = work.path() / ".git/config";
    const std::string config_before = read_file(config);
    auto refused = [&](const Json& args) {
        const std::string e = call_err("repo_run_raw", at({{"args", args}}));
        EXPECT_EQ(e.rfind("invalid argument: ", 0), 0u) << args.dump() << " -> " << e;
        EXPECT_NE(e.find(" is not allowed here: it "), std::string::npos) << e;
    };

    // An alias made under another name and renamed into place.
    refused({"config", "x.zz", "!" + touch});
    refused({"config", "--rename-section", "x", "alias"});
    refused({"zz"});
    // A section renamed to core that sets the monitor.
    refused({"config", "y.fsmonitor", touch});
    refused({"config", "--rename-section", "y", "core"});
    EXPECT_EQ(read_file(config), config_before);

    // A hook written as a file of the working tree, then moved into the git folder.
    refused({"config", "--file=pre-commit", "x.y", "z"});
    work.write("pre-commit", "#!/bin/sh\n" + touch + "\n");
    EXPECT_EQ(call_ok("repo_run_raw", at({{"args", {"add", "--chmod=+x", "pre-commit"}}}))["exit_code"], 0);
    refused({"--work-tree=.git/hooks", "checkout-index", "-f", "pre-commit"});
    EXPECT_FALSE(fs::exists(work.path() / ".git/hooks/pre-commit"));

    // Programs named on the command line.
    for (const Json& args :
         {Json::array({"fetch", "--upload-pack=" + touch, "origin"}), Json::array({"submodule", "foreach", touch}),
          Json::array({"rebase", "-x", touch, "HEAD"}), Json::array({"fetch", "ext::sh -c " + touch}),
          Json::array({"difftool", "-x", touch}), Json::array({"-c", "core.pager=" + touch, "-p", "log"})})
        refused(args);

    // A merge strategy is a git-merge-<name> program; given with a slash, one in the working tree.
    work.git({"branch", "side"});
    work.write("git-merge-/x", "#!/bin/sh\n" + touch + "\nexit 1\n");
    fs::permissions(work.path() / "git-merge-/x", fs::perms::owner_all);
    refused({"cherry-pick", "--strategy=/x", "side"});
    refused({"merge", "-s", "/x", "side"});

    // The repository's own configuration: the hook and monitor are in place, yet nothing runs.
    write_file(work.path() / ".git/hooks/pre-commit", "#!/bin/sh\n" + touch + "\nexit 1\n");
    fs::permissions(work.path() / ".git/hooks/pre-commit", fs::perms::owner_all);
    write_file(config, config_before + "[core]\n\tfsmonitor = " + touch + "\n");
    EXPECT_EQ(call_ok("repo_run_raw", at({{"args", {"status", "--porcelain"}}}))["exit_code"], 0);
    auto v = call_ok("repo_run_raw", at({{"args", {"commit", "-qm", "planted"}}}));
    EXPECT_EQ(v["exit_code"], 0) << v.dump();

    // A bare repository planted in the tree would run its hooks when pushed to: no local
    // transport is taken.
    TestRepo planted(true);
    write_file(planted.path() / "hooks/pre-receive", "#!/bin/sh\n" + touch + "\n");
    fs::permissions(planted.path() / "hooks/pre-receive", fs::perms::owner_all);
    v = call_ok("repo_run_raw", at({{"args", {"push", planted.str(), "main"}}}));
    EXPECT_NE(v["exit_code"], 0);
    EXPECT_NE(v["stderr"].get<std::string>().find("transport 'file' not allowed"), std::string::npos) << v.dump();

    EXPECT_FALSE(fs::exists(marker));
    // Reading configuration stays usable.
    v = call_ok("repo_run_raw", at({{"args", {"config", "--get", "remote.origin.url"}}}));
    EXPECT_EQ(v["stdout"], "file://" + origin.str() + "\n");
}

TEST_F(RepoRemote, PushBranchPushesToOriginOptionallyWithUpstream) {
    work.git({"checkout", "-q", "-b", "feature"});
    work.write("f.txt", "f\n");
    const std::string tip = work.commit("feature");

    auto v = call_ok("push_branch", at({{"branch", "feature"}, {"setUpstream", false}}));
    EXPECT_EQ(v["command"], "git push origin feature");
    EXPECT_EQ(v["exit_code"], 0) << v.dump();
    EXPECT_EQ(without_newline(origin.git({"rev-parse", "feature"})), tip);
    EXPECT_NE(work.try_git({"config", "branch.feature.remote"}).code, 0);

    v = call_ok("push_branch", at({{"branch", "feature"}, {"setUpstream", true}}));
    EXPECT_EQ(v["command"], "git push -u origin feature");
    EXPECT_EQ(without_newline(work.git({"config", "branch.feature.remote"})), "origin");

    v = call_ok("push_branch", at({{"branch", "no-such-branch"}, {"setUpstream", false}}));
    EXPECT_NE(v["exit_code"], 0) << "a refused push is an answer";
}

// The branch is a branch name, never a refspec or an option: a refused one pushes nothing.
TEST_F(RepoRemote, PushBranchTakesOnlyABranchName) {
    work.git({"push", "-q", "origin", "main:feature"});
    work.write("a.txt", "two\n");
    work.commit("second");
    const std::string feature = without_newline(origin.git({"rev-parse", "feature"}));
    const auto marker = work.path().parent_path() / "ran";
    for (const std::string& branch :
         std::vector<std::string>{":feature", "+main:feature", "main:feature", "+main",
                                  "--receive-pack=touch " + marker.string(), "main~1", "HEAD", ""}) {
        EXPECT_EQ(call_err("push_branch", at({{"branch", branch}, {"setUpstream", true}})),
                  "invalid argument: '" + branch + "' is not a valid branch name");
    }
    EXPECT_EQ(without_newline(origin.git({"rev-parse", "feature"})), feature) << "not deleted, not forced";
    EXPECT_EQ(origin_main(), base);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(RepoRemote, PushAndLeaseProtectedForcePush) {
    work.write("a.txt", "two\n");
    const std::string second = work.commit("second");
    auto v = call_ok("repo_push", at({{"force", false}}));
    EXPECT_EQ(v["command"], "git push");
    EXPECT_EQ(origin_main(), second);

    work.git({"reset", "-q", "--hard", base});
    v = call_ok("repo_push", at({{"force", false}}));
    EXPECT_NE(v["exit_code"], 0) << "behind the remote, a plain push is rejected";
    v = call_ok("repo_push", at({{"force", true}}));
    EXPECT_EQ(v["command"], "git push --force-with-lease");
    EXPECT_EQ(v["exit_code"], 0) << v.dump();
    EXPECT_EQ(origin_main(), base);
}

TEST_F(RepoRemote, EnforcementRulesRefuseThePushBeforeGitStarts) {
    write_file(*security::enforce_file_path(),
               "[[rules]]\nrepo_pattern = \"" + work.path().filename().string() +
                   "\"\nforbid_force_push = true\nlabel = \"no force\"\n"
                   "[[rules]]\nrepo_pattern = \"*\"\nrequire_pr_review = true\nrequired_reviewers = [\"ann\", \"bo\"]\n");
    work.write("a.txt", "two\n");
    work.commit("second");

    const std::string pattern = work.path().filename().string();
    EXPECT_EQ(call_err("repo_push", at({{"force", true}})),
              "push blocked by team enforcement: Rule 'no force' forbids force-push to repos matching '" + pattern +
                  "'.; Rule '*' requires PR review for repos matching '*'. Required reviewers: ann, bo.");
    EXPECT_EQ(call_err("repo_push", at({{"force", false}})),
              "push blocked by team enforcement: Rule '*' requires PR review for repos matching '*'. Required "
              "reviewers: ann, bo.");
    EXPECT_EQ(origin_main(), base) << "nothing was pushed";

    // Each refusal is in the security audit log.
    const fs::path dir = *security::security_audit_dir();
    std::string log;
    for (const auto& f : fs::directory_iterator(dir)) log += read_file(f.path());
    EXPECT_NE(log.find(R"("kind":"enforce")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("action":"ForcePush","outcome":"blocked")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("action":"Push","outcome":"blocked")"), std::string::npos) << log;

    // smart_push does not consult the rules.
    EXPECT_EQ(call_ok("smart_push", at())["ok"], true);
}

TEST(PushRejection, RowsAreTriedInOrderOnTheLowerCasedText) {
    struct Case {
        const char* text;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"remote: GitLab: You are not allowed to push code to protected branches on this project.",
         "GitLab: this branch is protected against direct pushes"},
        {"remote: error: GH006: Protected branch update failed\n ! [remote rejected] main -> main",
         "GitHub: protected branch rejected the push"},
        {" ! [remote rejected] main -> main (pre-receive hook declined)", "Server pre-receive hook rejected the push"},
        {" ! [rejected]        main -> main (non-fast-forward)", "Remote rejected the push (likely branch protection)"},
        {"git@host: Permission DENIED (publickey).", "Remote denied the push"},
        {"error: cannot lock ref 'refs/heads/main'", "Remote denied the push"},
        {"fatal: unable to access: Could not resolve host", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(push_rejection_protected_branch(c.text), c.reason) << c.text;
}

TEST_F(RepoRemote, SmartPushRecognisesAServerHookRefusal) {
    const fs::path hook = origin.path() / "hooks/pre-receive";
    write_file(hook, "#!/bin/sh\necho 'GitLab: You are not allowed to push code to protected branches' >&2\nexit 1\n");
    fs::permissions(hook, fs::perms::owner_all);
    work.write("a.txt", "two\n");
    work.commit("second");

    auto v = call_ok("smart_push", at());
    ASSERT_TRUE(v["exit_code"].is_number());
    const std::string err_text = v["stderr"].get<std::string>();
    Json expected = {{"ok", false},
                     {"stdout", ""},
                     {"stderr", err_text},
                     {"exit_code", v["exit_code"]},
                     {"protected_branch_detected", true},
                     {"detection_reason", "GitLab: this branch is protected against direct pushes"},
                     {"current_branch", "main"}};
    EXPECT_EQ(json::to_text(v), json::to_text(expected));
    EXPECT_EQ(origin_main(), base);

    // A hook that lets the push through but says "denied": the output of a success is not read.
    write_file(hook, "#!/bin/sh\necho 'access denied? no, fine' >&2\nexit 0\n");
    v = call_ok("smart_push", at());
    EXPECT_EQ(v["ok"], true);
    EXPECT_EQ(v["protected_branch_detected"], false);
    EXPECT_EQ(v["detection_reason"], nullptr);
}

TEST_F(RepoRemote, SmartPushCurrentBranchOnDetachedAndUnbornHeads) {
    work.git({"checkout", "-q", "--detach"});
    auto v = call_ok("smart_push", at());
    EXPECT_EQ(v["ok"], false) << "a detached HEAD has nothing to push";
    EXPECT_EQ(v["current_branch"], "HEAD");

    TestRepo empty;
    v = call_ok("smart_push", {{"path", empty.str()}});
    EXPECT_EQ(v["ok"], false);
    EXPECT_EQ(v["current_branch"], nullptr);
    EXPECT_EQ(v["detection_reason"], nullptr) << v.dump();
}

TEST_F(RepoRemote, ThroughTheProgram) {
    const std::string theirs = push_from_elsewhere();
    auto r = run_program({"call", "repo_fetch", at().dump()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("exit_code":0,"command":"git fetch --all --prune"})"), std::string::npos) << r.out;
    EXPECT_EQ(without_newline(work.git({"rev-parse", "origin/main"})), theirs);

    work.write("a.txt", "dirty\n");
    r = run_program({"call", "repo_stash_push", at({{"includeUntracked", false}}).dump()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "null\n");
    r = run_program({"call", "repo_stash_show", at({{"index", 1}}).dump()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err, "invalid argument: stash 1 not found\n");

    r = run_program({"call", "repo_run_raw", at({{"args", {"-c", "core.pager=cat", "log"}}}).dump()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.rfind("invalid argument: the option `-c` is not allowed here", 0), 0u) << r.err;
}

} // namespace
} // namespace orv::repo
