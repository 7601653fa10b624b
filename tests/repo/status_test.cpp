// Repository status through the command table: the summary, the four lists of changed files
// and the process-wide bound on concurrent summaries.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "repo/merge_conflict.hpp"
#include "repo/status_calls.hpp"
#include "repo/status_limiter.hpp"
#include "runtime/runtime.hpp"
#include "support/eventually.hpp"
#include "support/git_repo.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using test::TempDir;
using test::TempHome;
using test::TestRepo;
namespace fs = std::filesystem;

using status_calls::call;
using status_calls::call_ok;

using test::eventually;

struct RepoStatus : status_calls::RepoFixture {
    std::string name = repo.path().filename().string();
};

TEST_F(RepoStatus, RepositoryWithoutCommitsAnswersTheUnbornBranch) {
    repo.write("dir/a.txt", "a");
    repo.write("dir/b.txt", "b");
    repo.write("dir/c.txt", "c");
    auto v = call_ok("repo_status", {{"path", repo.str()}});
    EXPECT_EQ(json::to_text(v), R"({"path":")" + repo.str() + R"(","name":")" + name +
                                    R"(","branch":"main","detached":false,"ahead":0,"behind":0,"upstream":null,)"
                                    R"("dirty":{"staged":0,"unstaged":0,"untracked":1,"conflicted":0},)"
                                    R"("last_commit":null,"remotes":[],"stashes":0})");

    auto files = call_ok("repo_files", {{"path", repo.str()}});
    ASSERT_EQ(files["untracked"].size(), 3u) << "an untracked folder is listed file by file";
    EXPECT_EQ(json::to_text(files["untracked"][0]),
              R"({"path":"dir/a.txt","status_code":" ?","staged":false,"unstaged":false,"is_new":true,)"
              R"("is_deleted":false,"is_renamed":false,"is_conflicted":false})");
    EXPECT_EQ(files["staged"], Json::array());
}

TEST_F(RepoStatus, UpstreamDistanceRemoteHostsStashesAndLastCommit) {
    const std::string base = repo.commit("base");
    repo.git({"checkout", "-q", "-b", "tmp"});
    repo.write("theirs.txt", "1");
    repo.commit("theirs 1");
    repo.write("theirs.txt", "2");
    repo.commit("theirs 2");
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
    repo.git({"checkout", "-q", "main"});
    repo.git({"branch", "-q", "-D", "tmp"});
    repo.write("mine.txt", "mine");
    const std::string mine = repo.commit("mine\n\nbody");
    repo.git({"remote", "add", "origin", "git@github.example:team/x.git"});
    repo.git({"remote", "add", "ssh", "ssh://git@host.example:2222/team/x.git"});
    repo.git({"remote", "add", "web", "https://user:pw@web.example:8443/x.git"});
    repo.git({"remote", "add", "folder", "/srv/repos/x"});
    repo.git({"remote", "add", "file", "file:///srv/repos/x.git"});
    repo.git({"config", "branch.main.remote", "origin"});
    repo.git({"config", "branch.main.merge", "refs/heads/main"});
    repo.write("mine.txt", "stashed");
    repo.git({"stash", "-q"});
    // Staged and changed again: counted on both sides.
    repo.write("mine.txt", "staged");
    repo.git({"add", "mine.txt"});
    repo.write("mine.txt", "changed again");

    auto v = call_ok("repo_status", {{"path", repo.str()}});
    EXPECT_EQ(v["branch"], "main");
    EXPECT_EQ(v["upstream"], "origin/main");
    EXPECT_EQ(v["ahead"], 1);
    EXPECT_EQ(v["behind"], 2);
    EXPECT_EQ(v["stashes"], 1);
    EXPECT_EQ(json::to_text(v["dirty"]), R"({"staged":1,"unstaged":1,"untracked":0,"conflicted":0})");
    EXPECT_EQ(json::to_text(v["last_commit"]), R"({"oid":")" + mine + R"(","short_oid":")" + mine.substr(0, 8) +
                                                   R"(","summary":"mine","author_name":"Test Author",)"
                                                   R"("author_email":"author@example.com","timestamp":1700000004,)"
                                                   R"("parents":[")" +
                                                   base + R"("]})");
    std::map<std::string, std::string> hosts;
    for (const auto& r : v["remotes"])
        hosts[r["name"].get<std::string>()] = r["host"].get<std::string>();
    EXPECT_EQ(hosts, (std::map<std::string, std::string>{{"origin", "github.example"},
                                                         {"ssh", "host.example"},
                                                         {"web", "web.example"},
                                                         {"folder", "unknown"},
                                                         {"file", "unknown"}}));
    for (const auto& r : v["remotes"]) {
        if (r["name"] == "web") {
            EXPECT_EQ(json::to_text(r),
                      R"({"name":"web","url":"https://user:pw@web.example:8443/x.git","host":"web.example"})");
        }
    }

    auto files = call_ok("repo_files", {{"path", repo.str()}});
    ASSERT_EQ(files["staged"].size(), 1u);
    ASSERT_EQ(files["unstaged"].size(), 1u);
    EXPECT_EQ(files["staged"][0], files["unstaged"][0]);
    EXPECT_EQ(files["staged"][0]["status_code"], "MM");
}

TEST_F(RepoStatus, DetachedHeadHasNoUpstream) {
    repo.commit("one");
    const std::string two = repo.commit("two");
    repo.git({"checkout", "-q", "--detach"});
    auto v = call_ok("repo_status", {{"path", repo.str() + "/"}});
    EXPECT_EQ(v["path"], repo.str() + "/") << "the path is answered as given";
    EXPECT_EQ(v["name"], name);
    EXPECT_EQ(v["branch"], "HEAD");
    EXPECT_EQ(v["detached"], true);
    EXPECT_EQ(v["upstream"], nullptr);
    EXPECT_EQ(v["ahead"], 0);
    EXPECT_EQ(v["last_commit"]["oid"], two);
}

TEST_F(RepoStatus, FilesSortsRenamesAndConflictsIntoTheirLists) {
    repo.write("a.txt", "same content\n");
    test::merge_with_conflicts(repo, {"f.txt"});
    repo.git({"mv", "a.txt", "b.txt"});

    auto files = call_ok("repo_files", {{"path", repo.str()}});
    ASSERT_EQ(files["staged"].size(), 1u) << files.dump();
    EXPECT_EQ(json::to_text(files["staged"][0]),
              R"({"path":"a.txt","status_code":"R ","staged":true,"unstaged":false,"is_new":false,)"
              R"("is_deleted":false,"is_renamed":true,"is_conflicted":false})");
    ASSERT_EQ(files["conflicted"].size(), 1u);
    EXPECT_EQ(files["conflicted"][0]["path"], "f.txt");
    EXPECT_EQ(files["conflicted"][0]["is_conflicted"], true);
    EXPECT_EQ(files["unstaged"], Json::array()) << "a conflicted path is listed only as conflicted";
    EXPECT_EQ(call_ok("repo_status", {{"path", repo.str()}})["dirty"]["conflicted"], 1);
}

TEST_F(RepoStatus, BadPathsAndArgumentsAreRefused) {
    TempDir plain;
    repo.commit("one");
    fs::create_directories(repo.path() / "sub");
    for (const std::string command : {"repo_status", "repo_files"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(call(command, {{"path", plain.path().string()}}).value, "repo not found at " + plain.path().string());
        const std::string sub = (repo.path() / "sub").string();
        EXPECT_EQ(call(command, {{"path", sub}}).value, "repo not found at " + sub) << "no search upwards";
        EXPECT_EQ(call(command, Json::object()).value, "invalid args `path` for command `" + command + "`: command " +
                                                           command + " missing required key path");
        EXPECT_EQ(call(command, {{"path", 5}}).value,
                  "invalid args `path` for command `" + command + "`: invalid type: integer `5`, expected a string");
    }
}

TEST(RepoStatusLimiter, AFifthSummaryWaitsForAPermit) {
    TempHome home;
    TestRepo repo;
    repo.commit("one");
    runtime::Semaphore& limiter = repo_status_limiter();
    ASSERT_EQ(limiter.available(), 4u);
    std::vector<runtime::Semaphore::Permit> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(limiter.acquire());

    shell::AppHandle app;
    // Shared with the callback, which may still be returning from set_value when the test ends.
    auto answered = std::make_shared<std::promise<dispatch::Reply>>();
    auto reply = answered->get_future();
    ASSERT_TRUE(dispatch::dispatch_command({"repo_status",
                                            {{"path", repo.str()}},
                                            false,
                                            [answered](dispatch::Reply r) { answered->set_value(std::move(r)); }},
                                           app));
    ASSERT_TRUE(eventually([&] { return limiter.waiting() == 1; }));
    EXPECT_EQ(reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    held.pop_back();
    auto r = reply.get();
    EXPECT_TRUE(r.ok) << r.value.dump();
    EXPECT_EQ(r.value["branch"], "main");
    held.clear();
    EXPECT_TRUE(eventually([&] { return limiter.available() == 4; })) << "the permit is returned after the summary";

    // A failing summary returns its permit too.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(call("repo_status", {{"path", "/nonexistent/orv"}}).ok);
    EXPECT_EQ(limiter.available(), 4u);
}

// The main paths through the real program's `call`: status, stage and commit, and a refusal.
TEST(RepoStatusProgram, StatusStageCommitAndViewAnswerThroughTheProgram) {
    TempHome home;
    TestRepo repo;
    repo.git({"config", "user.name", "Ann Example"});
    repo.git({"config", "user.email", "ann@example.com"});
    repo.write("a.txt", "one\n");
    const std::string path = repo.str();

    auto files = test::run_program({"call", "repo_files", Json{{"path", path}}.dump()});
    ASSERT_EQ(files.code, 0) << files.err;
    EXPECT_EQ(files.out,
              R"({"staged":[],"unstaged":[],"untracked":[{"path":"a.txt","status_code":" ?","staged":false,)"
              R"("unstaged":false,"is_new":true,"is_deleted":false,"is_renamed":false,"is_conflicted":false}],)"
              R"("conflicted":[]})"
              "\n");

    auto staged = test::run_program({"call", "repo_stage", Json{{"path", path}, {"files", {"a.txt"}}}.dump()});
    ASSERT_EQ(staged.code, 0) << staged.err;
    EXPECT_EQ(staged.out, "null\n");
    auto commit = test::run_program({"call", "repo_commit", Json{{"path", path}, {"message", "first"}}.dump()});
    ASSERT_EQ(commit.code, 0) << commit.err;
    EXPECT_EQ(commit.out, "\"" + repo.head() + "\"\n");

    auto status = test::run_program({"call", "repo_status", Json{{"path", path}}.dump()});
    ASSERT_EQ(status.code, 0) << status.err;
    auto v = codec::parse(status.out).value_or(Json());
    EXPECT_EQ(v["branch"], "main");
    EXPECT_EQ(v["last_commit"]["summary"], "first");
    EXPECT_NE(status.out.find(R"("dirty":{"staged":0,"unstaged":0,"untracked":0,"conflicted":0},"last_commit":{)"),
              std::string::npos)
        << status.out;

    auto escape = test::run_program({"call", "repo_view_file", Json{{"path", path}, {"rel", "../x"}}.dump()});
    EXPECT_NE(escape.code, 0);
    EXPECT_NE(escape.err.find("invalid argument: path '../x' escapes the repo root"), std::string::npos) << escape.err;
}

} // namespace
} // namespace orv::repo
