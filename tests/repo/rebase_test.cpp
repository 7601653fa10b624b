// The interactive rebase through the command table: plans, runs that never open an editor,
// stops and aborts, the refusals that come before anything is written, and the editor scripts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "core/process.hpp"
#include "repo/editor_scripts.hpp"
#include "repo/rebase.hpp"
#include "repo/command_calls.hpp"
#include "support/git_repo.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {


struct Rebase : RepoCommandTest {
    std::string base, c1, c2, c3;

    Rebase() {
        repo.git({"config", "user.name", "Test Author"});
        repo.git({"config", "user.email", "author@example.com"});
        repo.write("f.txt", "0\n");
        base = repo.commit("base");
        repo.write("f.txt", "1\n");
        c1 = repo.commit("first");
        repo.write("g.txt", "2\n");
        c2 = repo.commit("second\n\nlonger text");
        repo.write("h.txt", "3\n");
        c3 = repo.commit("third");
    }

    // The repository's folder unless the payload names another one.
    Json at(Json p) const { return p.contains("path") ? p : with_path(std::move(p)); }
    Json ok(const std::string& name, Json payload) { return call_ok(name, at(std::move(payload))); }
    std::string err(const std::string& name, Json payload) { return call_err(name, at(std::move(payload))); }
    Json plan() { return ok("interactive_rebase_plan", {{"base", base}}); }
    Json run(const Json& steps) { return ok("interactive_rebase_run", {{"base", base}, {"plan", steps}}); }
    fs::path todo() const { return repo.path() / ".git" / "orv-rebase-todo.txt"; }
    std::string subjects() { return repo.git({"log", "--format=%s", base + "..HEAD"}); }
};

Json step(const std::string& oid, const std::string& action, const std::string& summary) {
    return {{"oid", oid}, {"short_oid", oid.substr(0, 8)}, {"action", action}, {"summary", summary}, {"body", ""}};
}

TEST_F(Rebase, PlanListsTheCommitsAboveTheBaseOldestFirst) {
    auto entry = [](const std::string& oid, const std::string& summary, const std::string& body) {
        return R"({"oid":")" + oid + R"(","short_oid":")" + oid.substr(0, 8) + R"(","action":"pick","summary":")" +
               summary + R"(","body":")" + body + R"("})";
    };
    EXPECT_EQ(json::to_text(plan()), "[" + entry(c1, "first", "first\\n") + "," +
                                         entry(c2, "second", "second\\n\\nlonger text\\n") + "," +
                                         entry(c3, "third", "third\\n") + "]");
}

TEST_F(Rebase, PlanRefusesWhatItCannotList) {
    EXPECT_EQ(err("interactive_rebase_plan", {{"base", "   "}}), "invalid argument: base revspec is empty");
    EXPECT_EQ(err("interactive_rebase_plan", {{"base", "HEAD"}}),
              "invalid argument: no commits between 'HEAD' and HEAD; nothing to rebase");
    EXPECT_EQ(err("interactive_rebase_plan", {{"base", "nope"}}).rfind("invalid argument: cannot resolve base 'nope': ", 0),
              0u);
    EXPECT_EQ(err("interactive_rebase_plan", {{"base", "HEAD^{tree}"}})
                  .rfind("invalid argument: base 'HEAD^{tree}' is not a commit: ", 0),
              0u);
    repo.git({"checkout", "-q", "--orphan", "unborn"});
    EXPECT_EQ(err("interactive_rebase_plan", {{"base", "main"}}).rfind("cannot resolve HEAD: ", 0), 0u);
}

TEST_F(Rebase, RunWritesTheTodoAndFollowsItWithoutAnEditor) {
    const Json steps = {step(c1, "drop", "first"), step(c3, "pick", "third"), step(c2, "reword", "second")};
    auto out = run(steps);
    EXPECT_EQ(out["command"], "git rebase --interactive " + base);
    EXPECT_EQ(out["exit_code"], 0) << out.dump();
    EXPECT_EQ(read_file(todo()), "# drop " + c1 + " first\npick " + c3 + " third\nreword " + c2 + " second\n");
    // Reword keeps git's prepared message, since the editor changes nothing.
    EXPECT_EQ(subjects(), "second\nthird\n");
    EXPECT_EQ(read_file(repo.path() / "f.txt"), "0\n");
    EXPECT_EQ(ok("merge_state", Json::object())["rebasing"], false);
}

TEST_F(Rebase, PlanTextNeverBecomesACommandOrAnOption) {
    auto out = run({step(c1, "pick", "first\nexec touch pwned"), step(c2, "pick", "second"), step(c3, "pick", "third")});
    EXPECT_EQ(out["exit_code"], 0) << out.dump();
    EXPECT_EQ(read_file(todo()).find("\nexec"), std::string::npos);
    EXPECT_FALSE(fs::exists(repo.path() / "pwned"));

    auto option = ok("interactive_rebase_run", {{"base", "--exec=touch pwned"}, {"plan", {step(c1, "pick", "first")}}});
    EXPECT_EQ(option["command"], "git rebase --interactive --exec=touch pwned");
    EXPECT_NE(option["exit_code"], 0);
    EXPECT_FALSE(fs::exists(repo.path() / "pwned"));
}

TEST_F(Rebase, SquashAndFixupFoldCommitsWithThePreparedMessage) {
    auto out = run({step(c1, "pick", "first"), step(c2, "squash", "second"), step(c3, "fixup", "third")});
    EXPECT_EQ(out["exit_code"], 0) << out.dump();
    EXPECT_EQ(repo.git({"rev-list", "--count", base + "..HEAD"}), "1\n");
    const std::string message = repo.git({"log", "-1", "--format=%B"});
    EXPECT_NE(message.find("first"), std::string::npos) << message;
    EXPECT_NE(message.find("longer text"), std::string::npos) << message;
    EXPECT_EQ(message.find("third"), std::string::npos) << message;
}

TEST_F(Rebase, RunRefusesBadPlansBeforeWritingAnything) {
    struct Case {
        Json base, plan;
        std::string error;
    };
    const Case cases[] = {
        {"   ", Json::array({step(c1, "pick", "first")}), "invalid argument: base revspec is empty"},
        {base, Json::array(), "invalid argument: rebase plan is empty"},
        {base, {step(c1, "pick", "first"), step(c2, "Pick", "second")}, "invalid argument: invalid rebase action: 'Pick'"},
        {base, {step(c1, "p", "first")}, "invalid argument: invalid rebase action: 'p'"},
        {base, {step(c1, "exec", "first")}, "invalid argument: invalid rebase action: 'exec'"},
        {base, {step("HEAD", "pick", "first"), step(c1 + "\nexec touch pwned", "pick", "first")},
         "invalid argument: invalid commit id in rebase plan: 'HEAD'"},
        {base, {step(c1, "drop", "first"), step(c2, "drop", "second")},
         "invalid argument: every step in the plan is set to 'drop'; refusing to run an empty rebase"},
        {base, Json::array({{{"oid", c1}, {"short_oid", ""}, {"action", "pick"}, {"summary", ""}}}),
         "invalid args `plan` for command `interactive_rebase_run`: missing field `body`"},
        {base, Json::array({1}),
         "invalid args `plan` for command `interactive_rebase_run`: invalid type: integer `1`, expected struct RebaseStep"},
        {base, "x",
         "invalid args `plan` for command `interactive_rebase_run`: invalid type: string \"x\", expected a sequence"},
    };
    const std::string head = repo.head();
    for (const auto& c : cases)
        EXPECT_EQ(err("interactive_rebase_run", {{"base", c.base}, {"plan", c.plan}}), c.error) << c.plan.dump();
    EXPECT_NE(err("interactive_rebase_run", {{"base", base}, {"plan", {step(c1 + "\nexec touch pwned", "pick", "x")}}})
                  .find("invalid commit id in rebase plan"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(todo()));
    EXPECT_EQ(repo.head(), head);

    TempDir no_repo;
    EXPECT_EQ(err("interactive_rebase_run",
                  {{"path", no_repo.path().string()}, {"base", base}, {"plan", {step(c1, "pick", "first")}}}),
              "repo not found at " + no_repo.path().string());
    EXPECT_TRUE(fs::is_empty(no_repo.path()));
}

TEST_F(Rebase, AStoppedRunIsContinuedOrAborted) {
    // "edit" stops with success; continuing finishes the rest.
    auto edit = run({step(c1, "edit", "first"), step(c2, "pick", "second"), step(c3, "pick", "third")});
    EXPECT_EQ(edit["exit_code"], 0) << edit.dump();
    EXPECT_EQ(ok("merge_state", Json::object())["rebasing"], true);
    auto done = ok("continue_op", {{"op", "rebase"}});
    EXPECT_EQ(done["exit_code"], 0) << done.dump();
    EXPECT_EQ(subjects(), "third\nsecond\nfirst\n");

    // Picking a later change to f.txt before the first one conflicts.
    repo.write("f.txt", "4\n");
    const std::string fourth = repo.commit("fourth");
    const std::string first = repo.git({"rev-parse", "HEAD~3"}).substr(0, 40);
    auto conflict = run({step(fourth, "pick", "fourth"), step(first, "pick", "first")});
    EXPECT_NE(conflict["exit_code"], 0);
    EXPECT_EQ(ok("merge_state", Json::object())["rebasing"], true);
    auto files = ok("conflict_files", Json::object());
    ASSERT_EQ(files.size(), 1u) << files.dump();
    EXPECT_EQ(files[0]["path"], "f.txt");
    EXPECT_EQ(files[0]["merge_kind"], "rebase");

    auto aborted = ok("interactive_rebase_abort", Json::object());
    EXPECT_EQ(aborted["command"], "git rebase --abort");
    EXPECT_EQ(aborted["exit_code"], 0);
    EXPECT_EQ(repo.head(), fourth);
    EXPECT_TRUE(fs::exists(todo())) << "the todo file stays after an abort";
    EXPECT_EQ(json::to_text(ok("merge_state", Json::object())),
              R"({"merging":false,"rebasing":false,"cherry_picking":false,"reverting":false,"bisecting":false,)"
              R"("remaining_conflicts":0})");
}

TEST_F(Rebase, TheProgramRunsAPlanAndAnswersItsRefusals) {
    const Json steps = {step(c1, "pick", "first"), step(c2, "drop", "second"), step(c3, "pick", "third")};
    auto done = run_program(
        {"call", "interactive_rebase_run", Json{{"path", repo.str()}, {"base", base}, {"plan", steps}}.dump()});
    ASSERT_EQ(done.code, 0) << done.err;
    auto parsed = codec::parse(done.out);
    ASSERT_TRUE(parsed) << parsed.error().detail() << ": " << done.out;
    EXPECT_EQ(parsed->at("exit_code"), 0) << done.out;
    EXPECT_EQ(subjects(), "third\nfirst\n");

    auto refused = run_program({"call", "interactive_rebase_plan", Json{{"path", repo.str()}, {"base", " "}}.dump()});
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("invalid argument: base revspec is empty"), std::string::npos) << refused.err;
}

TEST(RebaseRecords, PlanRecordsKeepTheirTextAsSent) {
    auto req = codec::decode_value<repo::RebaseApplyReq>(
        Json{{"path", "/r"}, {"base", "HEAD~2"}, {"entries", {{{"action", "Pick"}, {"oid", "abc"}}, {"squash", "def"}}}});
    ASSERT_TRUE(req) << req.error().detail();
    ASSERT_EQ(req->entries.size(), 2u);
    EXPECT_EQ(req->entries[0].action, "Pick");
    EXPECT_EQ(req->entries[1].oid, "def");
    EXPECT_TRUE(codec::decode_value<repo::RebaseApplyReq>(Json{{"path", ""}, {"base", ""}, {"entries", Json::array()}}));

    struct Case {
        Json value;
        std::string message;
    };
    const Case cases[] = {
        {Json{{"base", "b"}, {"path", "p"}}, "missing field `entries`"},
        {Json{{"entries", Json::array()}}, "missing field `path`"},
        {Json{{"path", "p"}, {"base", "b"}, {"entries", {7}}}, "invalid type: integer `7`, expected struct RebaseApplyEntry"},
        {Json{{"path", "p"}, {"base", "b"}, {"entries", "x"}}, "invalid type: string \"x\", expected a sequence"},
    };
    for (const auto& c : cases) {
        auto r = codec::decode_value<repo::RebaseApplyReq>(c.value);
        ASSERT_FALSE(r) << c.value.dump();
        EXPECT_EQ(r.error().message, c.message);
    }
    auto no_body = codec::decode_value<repo::RebaseStep>(Json{{"oid", "a"}, {"short_oid", "a"}, {"action", "x"}, {"summary", ""}});
    ASSERT_FALSE(no_body);
    EXPECT_EQ(no_body.error().message, "missing field `body`");
}

TEST(EditorScripts, SequenceEditorCopiesThePlanOnlyWhenNamed) {
    TempHome home;
    std::string paths[2];
    std::thread a([&] { paths[0] = repo::editor_script_sequence_path(); });
    std::thread b([&] { paths[1] = repo::editor_script_sequence_path(); });
    a.join();
    b.join();
    EXPECT_EQ(paths[0], paths[1]);
    const fs::path script = paths[0];
    EXPECT_EQ(script.filename(), "sequence-editor.sh");
    EXPECT_EQ(script.parent_path().filename(), "orvane");
    EXPECT_EQ(read_file(script), repo::sequence_editor_script_text());
    struct stat st{};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TempDir dir;
    write_file(dir / "plan", "pick 1\n");
    struct Case {
        std::optional<std::string> plan;
        std::string after;
    };
    const Case cases[] = {{std::nullopt, "git's list\n"}, {(dir / "missing").string(), "git's list\n"},
                          {(dir / "plan").string(), "pick 1\n"}};
    for (const auto& c : cases) {
        write_file(dir / "todo", "git's list\n");
        process::Options o;
        o.argv = {script.string(), (dir / "todo").string()};
        o.env_remove = {"ORV_REBASE_PLAN"};
        if (c.plan) o.env_set = {{"ORV_REBASE_PLAN", *c.plan}};
        auto r = process::run(o);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->exit_code, 0);
        EXPECT_EQ(read_file(dir / "todo"), c.after);
    }

    // A script removed while the program runs is put back at the next use.
    fs::remove(script);
    EXPECT_EQ(repo::editor_script_sequence_path(), paths[0]);
    EXPECT_EQ(read_file(script), repo::sequence_editor_script_text());
}

TEST(EditorScripts, QuotesOnlyPathsTheShellWouldSplit) {
    EXPECT_EQ(repo::editor_command_for("/home/u/.local/share/orvane/noop-editor.sh"),
              "/home/u/.local/share/orvane/noop-editor.sh");
    EXPECT_EQ(repo::editor_command_for("/home/a b/it's/x.sh"), "'/home/a b/it'\\''s/x.sh'");
}

} // namespace
} // namespace orv::test
