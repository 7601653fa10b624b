// Batch runs: decoding the operation record, and one operation applied to several real
// repositories with every step reported as an event.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "analytics/worker_pool.hpp"
#include "core/codec.hpp"
#include "core/json.hpp"
#include "repo/batch.hpp"
#include "repo/remote_calls.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using namespace orv::test;
using namespace orv::test::remote;
namespace fs = std::filesystem;

const std::string kKinds =
    "expected one of `fetch`, `pull`, `push`, `commit_push`, `stash_push`, `stash_pop`, `switch_branch`, `custom`";

std::string decode_error(const Json& v) {
    auto r = codec::decode_value<BatchOp>(v);
    return r ? "decoded" : r.error().message;
}

TEST(BatchOpRecord, DecodesObjectsAndArrays) {
    struct Case {
        Json in;
        const char* encoded; // the record written back
    };
    const Case cases[] = {
        {{{"kind", "fetch"}, {"extra", 1}}, R"({"kind":"fetch"})"},
        {{{"kind", "stash_pop"}, {"force", "x"}}, R"({"kind":"stash_pop"})"},
        {{{"kind", "pull"}, {"ff_only", true}, {"rebase", false}}, R"({"kind":"pull","ff_only":true,"rebase":false})"},
        {{{"rebase", true}, {"FF_ONLY", 1}, {"ff_only", false}, {"kind", "pull"}},
         R"({"kind":"pull","ff_only":false,"rebase":true})"},
        {{{"kind", "switch_branch"}, {"branch", "main"}, {"create_if_missing", false}},
         R"({"kind":"switch_branch","branch":"main","create_if_missing":false})"},
        {{{"kind", "custom"}, {"args", Json::array()}}, R"({"kind":"custom","args":[]})"},
        {Json::array({"pull", true, false}), R"({"kind":"pull","ff_only":true,"rebase":false})"},
        {Json::array({"commit_push", "msg"}), R"({"kind":"commit_push","message":"msg"})"},
        {Json::array({"fetch"}), R"({"kind":"fetch"})"},
    };
    for (const auto& c : cases) {
        auto r = codec::decode_value<BatchOp>(c.in);
        ASSERT_TRUE(r) << c.in.dump() << ": " << r.error().message;
        EXPECT_EQ(json::to_text(codec::encode(*r)), c.encoded);
    }
}

TEST(BatchOpRecord, Refusals) {
    struct Case {
        Json in;
        std::string message;
    };
    const Case cases[] = {
        {"fetch", R"(invalid type: string "fetch", expected internally tagged enum BatchOp)"},
        {nullptr, "invalid type: null, expected internally tagged enum BatchOp"},
        {Json::object(), "missing field `kind`"},
        {{{"kind", "Pull"}}, "unknown variant `Pull`, " + kKinds},
        {{{"kind", "commit-push"}}, "unknown variant `commit-push`, " + kKinds},
        {{{"kind", "pull"}, {"ff_only", true}}, "missing field `rebase`"},
        {{{"kind", "pull"}}, "missing field `ff_only`"},
        {{{"kind", "push"}, {"only_ahead", true}, {"force", nullptr}}, "invalid type: null, expected a boolean"},
        {{{"kind", "switch_branch"}, {"branch", "main"}}, "missing field `create_if_missing`"},
        {{{"kind", "commit_push"}}, "missing field `message`"},
        {{{"kind", "custom"}, {"args", "status"}}, R"(invalid type: string "status", expected a sequence)"},
        {{{"kind", "custom"}, {"args", {1}}}, "invalid type: integer `1`, expected a string"},
        {Json::array({"push", true}), "invalid length 1, expected struct variant BatchOp::Push with 2 elements"},
        {Json::array({"custom"}), "invalid length 0, expected struct variant BatchOp::Custom with 1 element"},
        {Json::array({"stash_push", true, false}), "invalid length 2, expected fewer elements in array"},
        {Json::array({"stash_pop", false}), "invalid length 1, expected fewer elements in array"},
        {Json::array(), "missing field `kind`"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_error(c.in), c.message) << c.in.dump();
}

TEST(BatchOpRecord, TextFormRefusesRepeatedKeys) {
    for (const char* text : {R"({"kind":"pull","rebase":true,"ff_only":true,"rebase":false})",
                             R"({"kind":"fetch","kind":"fetch"})"}) {
        auto r = codec::decode_text<BatchOp>(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().message.rfind("duplicate field `", 0), 0u) << r.error().message;
    }
    EXPECT_TRUE(codec::decode_text<BatchOp>(R"({"kind":"stash_push","include_untracked":true})"));
}

TEST(BatchRepoName, LastComponentOrQuestionMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/code/app", "app"}, {"/home/u/code/app/", "app"}, {"app", "app"},
        {"/", "?"},                  {"", "?"},                     {"/home/u/\xff\xfe", "?"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(batch_repo_name(path), name) << path;
}

struct Event {
    std::string name;
    std::string text; // as sent
    Json payload;
};

struct RepoBatch : ::testing::Test, WithOrigin {
    TempHome home;
    shell::AppHandle app;
    std::mutex mu;
    std::vector<Event> events;
    bool permit_held_at_event = false;

    RepoBatch() {
        app.listen([this](std::string_view name, const std::string& text) {
            std::lock_guard lock(mu);
            // No permit is held while an event goes out: taken after "start", given back before
            // "done" or "error".
            if (analytics::worker_pool_available() != analytics::kWorkerPoolPermits) permit_held_at_event = true;
            events.push_back({std::string(name), text, *codec::parse(text)});
        });
    }

    // Runs the batch and answers the payload of each repository's last event.
    std::vector<std::string> texts; // the same, as sent

    dispatch::Reply run_batch(const Json& payload) {
        return call(app, "batch_run", payload);
    }

    std::vector<Json> run(const Json& op, const std::vector<std::string>& paths) {
        texts.clear();
        events.clear();
        auto r = run_batch({{"op", op}, {"paths", paths}});
        EXPECT_TRUE(r.ok) << r.value.dump();
        EXPECT_EQ(r.value, nullptr);
        EXPECT_FALSE(permit_held_at_event);
        std::vector<Json> last;
        for (const auto& e : events)
            if (e.name == "batch::progress" && e.payload["stage"] != "start") {
                last.push_back(e.payload);
                texts.push_back(e.text);
            }
        return last;
    }
};

TEST_F(RepoBatch, EmptyPathsEmitOnlyDone) {
    run({{"kind", "commit_push"}, {"message", "m"}}, {});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "batch::done");
    EXPECT_EQ(events[0].payload, "commit+push");
}

TEST_F(RepoBatch, OneFailureDoesNotStopTheRun) {
    const std::string missing = (home.path() / "gone").string();
    const std::string theirs = push_from_elsewhere();
    run({{"kind", "fetch"}}, {missing, work.str()});

    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].text, R"({"op":"fetch","path":")" + missing +
                                                    R"(","name":"gone","stage":"start","stdout":"","stderr":"",)"
                                                    R"("exit_code":null,"error":null})");
    const Json& failed = events[1].payload;
    EXPECT_EQ(failed["stage"], "error");
    EXPECT_EQ(failed["error"].get<std::string>().rfind("io error: ", 0), 0u) << failed.dump();
    EXPECT_EQ(failed["exit_code"], nullptr);
    EXPECT_EQ(events[2].payload["stage"], "start");
    EXPECT_EQ(events[2].payload["name"], work.path().filename().string());
    EXPECT_EQ(events[3].payload["stage"], "done");
    EXPECT_EQ(events[3].payload["exit_code"], 0);
    EXPECT_EQ(events[3].payload["error"], nullptr);
    EXPECT_EQ(events[4].name, "batch::done");
    EXPECT_EQ(events[4].payload, "fetch");
    EXPECT_EQ(without_newline(work.git({"rev-parse", "origin/main"})), theirs);
}

TEST_F(RepoBatch, UnknownKindFailsBeforeAnyEvent) {
    auto r = run_batch({{"op", {{"kind", "Fetch"}}}, {"paths", {work.str()}}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "invalid args `op` for command `batch_run`: unknown variant `Fetch`, " + kKinds);
    EXPECT_TRUE(events.empty());
}

TEST_F(RepoBatch, PullWithBothFlagsRebases) {
    push_from_elsewhere();
    work.write("a.txt", "mine\n");
    work.commit("mine");
    auto last = run({{"kind", "pull"}, {"ff_only", true}, {"rebase", true}}, {work.str()});
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]["exit_code"], 0) << last[0].dump();
    EXPECT_EQ(without_newline(work.git({"rev-parse", "HEAD~1"})), without_newline(work.git({"rev-parse", "origin/main"})));
}

TEST_F(RepoBatch, PushOnlyWhereAhead) {
    TestRepo no_upstream;
    identity(no_upstream);
    no_upstream.commit("c");
    work.write("a.txt", "two\n");
    const std::string second = work.commit("second");

    auto last = run({{"kind", "push"}, {"only_ahead", true}, {"force", false}}, {no_upstream.str(), work.str()});
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(texts[0], R"({"op":"push","path":")" + no_upstream.str() + R"(","name":")" +
                                          no_upstream.path().filename().string() +
                                          R"x(","stage":"done","stdout":"(skipped: no commits ahead)","stderr":"",)x"
                                          R"("exit_code":0,"error":null})");
    EXPECT_EQ(last[1]["stage"], "done");
    EXPECT_EQ(last[1]["exit_code"], 0) << last[1].dump();
    EXPECT_EQ(origin_main(), second);

    // Not ahead any more: skipped. Forced past a rewritten remote: pushed with the lease.
    last = run({{"kind", "push"}, {"only_ahead", true}, {"force", true}}, {work.str()});
    EXPECT_EQ(last[0]["stdout"], "(skipped: no commits ahead)");
    work.git({"reset", "-q", "--hard", base});
    work.write("a.txt", "rewritten\n");
    const std::string rewritten = work.commit("rewritten");
    last = run({{"kind", "push"}, {"only_ahead", false}, {"force", true}}, {work.str()});
    EXPECT_EQ(last[0]["exit_code"], 0) << last[0].dump();
    EXPECT_EQ(origin_main(), rewritten);
}

TEST_F(RepoBatch, CommitPush) {
    const Json op = {{"kind", "commit_push"}, {"message", "batch commit"}};
    auto last = run(op, {work.str()});
    EXPECT_EQ(last[0]["stdout"], "(nothing to commit)");
    EXPECT_EQ(last[0]["exit_code"], 0);
    EXPECT_EQ(work.head(), base);

    work.write("a.txt", "changed\n");
    work.write("new.txt", "new\n");
    last = run({{"kind", "commit_push"}, {"message", "  \n "}}, {work.str()});
    EXPECT_EQ(last[0]["stage"], "error");
    EXPECT_EQ(last[0]["error"], "invalid argument: commit message is empty");
    EXPECT_EQ(work.git({"diff", "--cached", "--name-only"}), "a.txt\nnew.txt\n") << "staged, not committed";
    EXPECT_EQ(work.head(), base);

    last = run(op, {work.str()});
    ASSERT_EQ(last[0]["stage"], "done") << last[0].dump();
    EXPECT_EQ(last[0]["stdout"].get<std::string>().rfind("commit " + work.head() + "\n", 0), 0u) << last[0].dump();
    EXPECT_EQ(without_newline(work.git({"log", "-1", "--format=%s"})), "batch commit");
    EXPECT_EQ(origin_main(), work.head());
}

TEST_F(RepoBatch, StashPushAndPop) {
    work.write("a.txt", "dirty\n");
    work.write("untracked.txt", "u\n");
    auto last = run({{"kind", "stash_push"}, {"include_untracked", true}}, {work.str()});
    EXPECT_EQ(last[0]["stdout"], "stashed");
    EXPECT_FALSE(fs::exists(work.path() / "untracked.txt"));
    EXPECT_EQ(without_newline(work.git({"stash", "list", "--format=%gs"})), "On main: Orvane auto-stash");

    last = run({{"kind", "stash_pop"}}, {work.str(), work.str()});
    ASSERT_EQ(last.size(), 2u) << "a path listed twice is handled twice";
    EXPECT_EQ(last[0]["stdout"], "popped");
    EXPECT_EQ(read_file(work.path() / "a.txt"), "dirty\n");
    EXPECT_TRUE(fs::exists(work.path() / "untracked.txt"));
    EXPECT_EQ(last[1]["stage"], "error");
    EXPECT_EQ(last[1]["error"].get<std::string>().rfind("git error: ", 0), 0u) << last[1].dump();
}

TEST_F(RepoBatch, SwitchBranch) {
    auto last = run({{"kind", "switch_branch"}, {"branch", "feature"}, {"create_if_missing", false}}, {work.str()});
    EXPECT_EQ(last[0]["stage"], "error") << last[0].dump();

    last = run({{"kind", "switch_branch"}, {"branch", "feature"}, {"create_if_missing", true}}, {work.str()});
    EXPECT_EQ(last[0]["stdout"], "checked out feature") << last[0].dump();
    EXPECT_EQ(without_newline(work.git({"branch", "--show-current"})), "feature");

    // Local changes in the way are stashed first, and the answer says so.
    work.write("a.txt", "on feature\n");
    work.commit("feature change");
    work.write("a.txt", "dirty\n");
    last = run({{"kind", "switch_branch"}, {"branch", "main"}, {"create_if_missing", false}}, {work.str()});
    const std::string out = last[0]["stdout"];
    EXPECT_EQ(out.rfind("checked out main (auto-stashed dirty working tree as: ", 0), 0u) << last[0].dump();
    EXPECT_EQ(out.back(), ')');
    EXPECT_EQ(without_newline(work.git({"branch", "--show-current"})), "main");
    EXPECT_EQ(without_newline(work.git({"stash", "list", "--format=%gs"})).empty(), false);
}

TEST_F(RepoBatch, CustomRunsGitWithTheArguments) {
    auto last = run({{"kind", "custom"}, {"args", {"rev-parse", "--verify", "no-such-ref"}}}, {work.str()});
    EXPECT_EQ(last[0]["stage"], "done");
    EXPECT_NE(last[0]["exit_code"], 0);
    EXPECT_NE(last[0]["stderr"], "");

    last = run({{"kind", "custom"}, {"args", {"tag", "from-batch"}}}, {work.str()});
    EXPECT_EQ(last[0]["exit_code"], 0);
    EXPECT_EQ(without_newline(work.git({"rev-parse", "from-batch"})), base);
}

// Like the raw console, a batch never becomes a way to run another program: not directly, and
// not by an alias planted under another name and renamed into place.
TEST_F(RepoBatch, CustomStartsNoOtherProgram) {
    const fs::path marker = home.path() / "pwned";
    const std::string config_before = read_file(work.path() / ".git/config");
    const Json steps[] = {
        Json::array({"-c", "alias.x=!touch " + marker.string(), "x"}),
        Json::array({"config", "x.zz", "!touch " + marker.string()}),
        Json::array({"config", "--rename-section", "x", "alias"}),
        Json::array({"zz"}),
        Json::array({"no-such-subcommand"}),
    };
    for (const auto& args : steps) {
        auto last = run({{"kind", "custom"}, {"args", args}}, {work.str()});
        EXPECT_EQ(last[0]["stage"], "error") << args.dump();
        EXPECT_NE(last[0]["error"].get<std::string>().find(" is not allowed here: "), std::string::npos)
            << last[0].dump();
    }
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(read_file(work.path() / ".git/config"), config_before);
}

} // namespace
} // namespace orv::repo
