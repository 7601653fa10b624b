// Operation state, continue and abort, and the conflict view, through the command table against
// real repositories stopped in a real merge.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "repo/command_calls.hpp"
#include "support/git_repo.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {


struct MergeOps : RepoCommandTest {

    MergeOps() {
        // The program's git has no user configuration in the temporary home.
        repo.git({"config", "user.name", "Test Author"});
        repo.git({"config", "user.email", "author@example.com"});
    }

    // The repository's folder unless the payload names another one.
    Json at(Json p) const { return p.contains("path") ? p : with_path(std::move(p)); }
    Json ok(const std::string& name, Json payload) { return call_ok(name, at(std::move(payload))); }
    std::string err(const std::string& name, Json payload) { return call_err(name, at(std::move(payload))); }
    std::string state() { return json::to_text(ok("merge_state", Json::object())); }
    std::string stage(int n, const std::string& file) { return repo.git({"rev-parse", ":" + std::to_string(n) + ":" + file}).substr(0, 40); }

    // main and feature both change a.txt, both add both.txt (no base), feature deletes gone.txt
    // that main changes (no theirs), and both change the binary bin.dat.
    void conflicted_merge() {
        repo.write("a.txt", "base\n");
        repo.write("gone.txt", "keep\n");
        repo.write("bin.dat", std::string("x\0base", 6));
        repo.write("calm.txt", "calm\n");
        repo.commit("base");
        repo.git({"checkout", "-q", "-b", "feature"});
        repo.write("a.txt", "feature\n");
        repo.write("both.txt", "feature add\n");
        repo.remove("gone.txt");
        repo.write("bin.dat", std::string("x\0feat", 6));
        repo.commit("feature");
        repo.git({"checkout", "-q", "main"});
        repo.write("a.txt", "main\n");
        repo.write("both.txt", "main add\n");
        repo.write("gone.txt", "changed\n");
        repo.write("bin.dat", std::string("x\0main", 6));
        repo.commit("main");
        ASSERT_NE(repo.try_git({"merge", "-q", "feature"}).code, 0);
    }
};

constexpr const char* kClean = R"({"merging":false,"rebasing":false,"cherry_picking":false,"reverting":false,)"
                               R"("bisecting":false,"remaining_conflicts":0})";

TEST_F(MergeOps, StateReadsEachMarkerOnItsOwn) {
    repo.commit("base");
    EXPECT_EQ(state(), kClean);

    struct Case {
        std::vector<std::string> files, dirs;
        std::string expected;
    };
    const Case cases[] = {
        // REBASE_HEAD alone is what a finished rebase can leave: no rebase runs.
        {{"MERGE_HEAD", "REBASE_HEAD"}, {}, R"("merging":true,"rebasing":false,"cherry_picking":false)"},
        {{"rebase-merge"}, {}, R"("merging":false,"rebasing":false,"cherry_picking":false)"},
        {{}, {"rebase-apply"}, R"("merging":false,"rebasing":true,"cherry_picking":false)"},
        {{"CHERRY_PICK_HEAD", "REVERT_HEAD", "BISECT_LOG"}, {},
         R"("rebasing":false,"cherry_picking":true,"reverting":true,"bisecting":true)"},
    };
    const fs::path gitdir = repo.path() / ".git";
    for (const auto& c : cases) {
        for (const auto& f : c.files) write_file(gitdir / f, "0000000000000000000000000000000000000000\n");
        for (const auto& d : c.dirs) fs::create_directory(gitdir / d);
        EXPECT_NE(state().find(c.expected), std::string::npos) << state();
        for (const auto& f : c.files) fs::remove(gitdir / f);
        for (const auto& d : c.dirs) fs::remove(gitdir / d);
    }

    TempDir empty;
    EXPECT_EQ(err("merge_state", {{"path", empty.path().string()}}), "repo not found at " + empty.path().string());
}

TEST_F(MergeOps, UnknownOperationsAreRefusedBeforeGitRuns) {
    conflicted_merge();
    const std::string before = state();
    for (const char* op : {"Merge", "bisect", ""}) {
        EXPECT_EQ(err("abort_op", {{"op", op}}), std::string("invalid argument: cannot abort: unknown op '") + op + "'");
        EXPECT_EQ(err("continue_op", {{"op", op}}),
                  std::string("invalid argument: cannot continue: unknown op '") + op + "'");
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(call_command("abort_op", {{"path", repo.str()}}).value,
              "invalid args `op` for command `abort_op`: command abort_op missing required key op");
}

TEST_F(MergeOps, ConflictFilesListEveryStageAndTheOperation) {
    conflicted_merge();
    EXPECT_EQ(state(), R"({"merging":true,"rebasing":false,"cherry_picking":false,"reverting":false,)"
                       R"("bisecting":false,"remaining_conflicts":4})");

    auto q = [](const std::string& s) { return s.empty() ? std::string("null") : "\"" + s + "\""; };
    auto entry = [&](const std::string& p, const std::string& b, const std::string& o, const std::string& t) {
        return R"({"path":")" + p + R"(","stages":{"base_oid":)" + q(b) + R"(,"ours_oid":)" + q(o) +
               R"(,"theirs_oid":)" + q(t) + R"(},"merge_kind":"merge"})";
    };
    const std::string expected = "[" + entry("a.txt", stage(1, "a.txt"), stage(2, "a.txt"), stage(3, "a.txt")) + "," +
                                 entry("bin.dat", stage(1, "bin.dat"), stage(2, "bin.dat"), stage(3, "bin.dat")) +
                                 "," + entry("both.txt", "", stage(2, "both.txt"), stage(3, "both.txt")) + "," +
                                 entry("gone.txt", stage(1, "gone.txt"), stage(2, "gone.txt"), "") + "]";
    EXPECT_EQ(json::to_text(ok("conflict_files", Json::object())), expected);

    // Markers gone (as after a hand-made mess): the conflicts stay, the kind is unknown.
    fs::remove(repo.path() / ".git" / "MERGE_HEAD");
    EXPECT_EQ(ok("conflict_files", Json::object())[0]["merge_kind"], "unknown");
}

TEST_F(MergeOps, ConflictVersionsGiveEachSideAndTheWorkingText) {
    conflicted_merge();
    auto versions = [&](const std::string& file) {
        return json::to_text(ok("conflict_versions", {{"file", file}}));
    };
    const std::string working_a = read_file(repo.path() / "a.txt");
    EXPECT_EQ(versions("a.txt"), R"({"base":"base\n","ours":"main\n","theirs":"feature\n","working":)" +
                                     json::to_text(Json(working_a)) + R"(,"binary":false})");
    EXPECT_EQ(versions("both.txt"), R"({"base":null,"ours":"main add\n","theirs":"feature add\n","working":)" +
                                        json::to_text(Json(read_file(repo.path() / "both.txt"))) + R"(,"binary":false})");
    EXPECT_EQ(ok("conflict_versions", {{"file", "gone.txt"}})["theirs"], nullptr);

    auto bin = ok("conflict_versions", {{"file", "bin.dat"}});
    EXPECT_EQ(bin["binary"], true);
    EXPECT_EQ(bin["theirs"], std::string("x\0feat", 6));

    // Not in conflict: only the working file, which alone decides the binary flag.
    EXPECT_EQ(versions("calm.txt"), R"({"base":null,"ours":null,"theirs":null,"working":"calm\n","binary":false})");
    repo.write("raw.bin", std::string("\xff\0", 2));
    EXPECT_EQ(versions("raw.bin"),
              "{\"base\":null,\"ours\":null,\"theirs\":null,\"working\":\"\xEF\xBF\xBD\\u0000\",\"binary\":true}");

    // Outside the working tree nothing is read.
    write_file(repo.path().parent_path() / "outside.txt", "secret\n");
    for (const std::string& file : std::vector<std::string>{"../outside.txt", (repo.path().parent_path() / "outside.txt").string()})
        EXPECT_EQ(ok("conflict_versions", {{"file", file}})["working"], nullptr) << file;
    fs::remove(repo.path().parent_path() / "outside.txt");
}

TEST_F(MergeOps, ResolveWithASideWritesAndStagesIt) {
    conflicted_merge();
    struct Refusal {
        std::string file, source, message;
    };
    const Refusal refusals[] = {
        {"both.txt", "base", "no 'base' version available for both.txt"},
        {"gone.txt", "theirs", "no 'theirs' version available for gone.txt"},
        {"a.txt", "Ours", "unknown conflict source: Ours"},
        {"calm.txt", "mine", "no 'mine' version available for calm.txt"},
        {"sub\\a.txt", "ours", "no 'ours' version available for sub\\a.txt"},
    };
    const std::string index_before = read_file(repo.path() / ".git" / "index");
    for (const auto& r : refusals)
        EXPECT_EQ(err("conflict_resolve_with", {{"file", r.file}, {"source", r.source}}),
                  "invalid argument: " + r.message);
    EXPECT_EQ(read_file(repo.path() / ".git" / "index"), index_before);

    EXPECT_TRUE(ok("conflict_resolve_with", {{"file", "a.txt"}, {"source", "theirs"}}).is_null());
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "feature\n");
    EXPECT_TRUE(ok("conflict_resolve_with", {{"file", "both.txt"}, {"source", "ours"}}).is_null());
    EXPECT_EQ(read_file(repo.path() / "both.txt"), "main add\n");
    EXPECT_EQ(repo.git({"status", "--porcelain", "a.txt", "both.txt"}), "M  a.txt\n");
    EXPECT_EQ(ok("merge_state", Json::object())["remaining_conflicts"], 2);
}

TEST_F(MergeOps, ResolveWithContentStaysInsideTheTree) {
    conflicted_merge();
    const std::string index_before = read_file(repo.path() / ".git" / "index");
    const fs::path outside = repo.path().parent_path() / "orv-merge-outside.txt";
    for (const std::string& file :
         std::vector<std::string>{"../orv-merge-outside.txt", outside.string(), std::string(), ".GIT/hooks/pre-commit"})
        EXPECT_EQ(err("conflict_resolve_with_content", {{"file", file}, {"content", "x"}}).rfind("invalid argument: ", 0),
                  0u)
            << file;
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(repo.path() / ".git/hooks/pre-commit"));
    EXPECT_EQ(read_file(repo.path() / ".git" / "index"), index_before);

    // A folder symlinked out of the tree is not written through either.
    TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), repo.path() / "link");
    EXPECT_EQ(err("conflict_resolve_with_content", {{"file", "link/f.txt"}, {"content", "x"}}).rfind("invalid argument: ", 0),
              0u);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    fs::remove(repo.path() / "link");

    EXPECT_TRUE(ok("conflict_resolve_with_content", {{"file", "a.txt"}, {"content", "merged ✓\n"}}).is_null());
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "merged ✓\n");
    // A clean file in a folder that no longer exists is written and staged all the same.
    EXPECT_TRUE(ok("conflict_resolve_with_content", {{"file", "new/dir/n.txt"}, {"content", "n\n"}}).is_null());
    EXPECT_EQ(repo.git({"status", "--porcelain", "a.txt", "new"}), "M  a.txt\nA  new/dir/n.txt\n");
}

TEST_F(MergeOps, ContinueKeepsThePreparedMessageOnceResolved) {
    conflicted_merge();
    auto stuck = ok("continue_op", {{"op", "merge"}});
    EXPECT_EQ(stuck["command"], "git merge --continue");
    EXPECT_NE(stuck["exit_code"], 0);
    EXPECT_FALSE(stuck["stderr"].get<std::string>().empty() && stuck["stdout"].get<std::string>().empty());

    ok("conflict_resolve_with", {{"file", "a.txt"}, {"source", "ours"}});
    ok("conflict_resolve_with", {{"file", "both.txt"}, {"source", "theirs"}});
    ok("conflict_resolve_with", {{"file", "gone.txt"}, {"source", "ours"}});
    ok("conflict_resolve_with", {{"file", "bin.dat"}, {"source", "base"}});
    auto done = ok("continue_op", {{"op", "merge"}});
    EXPECT_EQ(done["exit_code"], 0) << done.dump();
    EXPECT_EQ(state(), kClean);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s%n%P"}).substr(0, 22), "Merge branch 'feature'");
    EXPECT_EQ(read_file(repo.path() / "bin.dat"), std::string("x\0base", 6));
}

TEST_F(MergeOps, AbortRestoresTheBranchAndGitsRefusalsAreRecords) {
    conflicted_merge();
    const std::string head = repo.head();
    auto aborted = ok("abort_op", {{"op", "merge"}});
    EXPECT_EQ(aborted["command"], "git merge --abort");
    EXPECT_EQ(aborted["exit_code"], 0);
    EXPECT_EQ(state(), kClean);
    EXPECT_EQ(repo.head(), head);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");

    auto nothing = ok("abort_op", {{"op", "cherry-pick"}});
    EXPECT_NE(nothing["exit_code"], 0);
    EXPECT_EQ(nothing["command"], "git cherry-pick --abort");

    TempDir no_repo;
    EXPECT_NE(ok("continue_op", {{"path", no_repo.path().string()}, {"op", "revert"}})["exit_code"], 0);
    EXPECT_EQ(err("abort_op", {{"path", (no_repo.path() / "missing").string()}, {"op", "rebase"}}).rfind("io error: ", 0),
              0u);
}

TEST_F(MergeOps, TheProgramListsAndResolvesConflicts) {
    conflicted_merge();
    auto listed = run_program({"call", "conflict_files", Json{{"path", repo.str()}}.dump()});
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, json::to_text(ok("conflict_files", Json::object())) + "\n");

    auto refused = run_program(
        {"call", "conflict_resolve_with", Json{{"path", repo.str()}, {"file", "both.txt"}, {"source", "base"}}.dump()});
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("invalid argument: no 'base' version available for both.txt"), std::string::npos)
        << refused.err;
    auto resolved = run_program(
        {"call", "conflict_resolve_with", Json{{"path", repo.str()}, {"file", "a.txt"}, {"source", "theirs"}}.dump()});
    EXPECT_EQ(resolved.code, 0) << resolved.err;
    EXPECT_EQ(without_newline(resolved.out), "null");
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "feature\n");
}

} // namespace
} // namespace orv::test
