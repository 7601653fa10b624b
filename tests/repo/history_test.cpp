// The history commands (log, log search, file history, blame) through the command table,
// against real repositories.
#include <gtest/gtest.h>

#include "repo/history_cmds.hpp"
#include "command_calls.hpp"

namespace orv::test {
namespace {

std::vector<std::string> oids_of(const Json& commits) {
    std::vector<std::string> out;
    for (const auto& c : commits) out.push_back(c.at("oid").get<std::string>());
    return out;
}

std::vector<std::string> history_oids(const Json& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.at("commit").at("oid").get<std::string>());
    return out;
}

using RepoHistory = RepoCommandTest;

TEST_F(RepoHistory, LogListsNewestCommitsUpToTheLimit) {
    repo.write("f.txt", "1");
    repo.commit("one");
    repo.write("f.txt", "2");
    std::string two = repo.commit("two");
    repo.write("f.txt", "3");
    std::string three = repo.commit("three\n\nbody");

    Json log = call_ok("repo_log", with_path({{"limit", 2}}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(json::to_text(log[0]), R"({"oid":")" + three + R"(","short_oid":")" + three.substr(0, 8) +
                                         R"(","summary":"three","author_name":"Test Author",)"
                                         R"("author_email":"author@example.com","timestamp":1700000003,)"
                                         R"("parents":[")" + two + R"("]})");
    EXPECT_EQ(oids_of(log)[1], two);
    EXPECT_EQ(call_ok("repo_log", with_path({{"limit", 10}})).size(), 3u);
    EXPECT_EQ(call_ok("repo_log", with_path({{"limit", 0}})), Json::array());
}

TEST_F(RepoHistory, UnbornHeadIsAnEmptyHistory) {
    EXPECT_EQ(call_ok("repo_log", with_path({{"limit", 5}})), Json::array());
    EXPECT_EQ(call_ok("file_history", with_path({{"file", "a.txt"}})), Json::array());
    EXPECT_EQ(json::to_text(call_ok("repo_log_search", with_path({{"query", " x "}, {"mode", "msg"}, {"limit", 0}}))),
              R"({"mode":"message","query":"x","limit":500,"scanned":0,"matched":0,"truncated":false,"commits":[]})");
}

TEST_F(RepoHistory, ShallowCloneLogEndsAtTheBoundaryAsGitLogDoes) {
    for (const char* m : {"one", "two", "three"}) {
        repo.write("f.txt", m);
        repo.commit(m);
    }
    TestRepo clone(repo, 2);
    Json log = call_ok("repo_log", {{"path", clone.str()}, {"limit", 10}});
    std::string ours;
    for (const auto& c : log) {
        ours += c.at("oid").get<std::string>() + " ";
        for (const auto& p : c.at("parents"))
            ours += p.get<std::string>();
        ours += "\n";
    }
    EXPECT_EQ(ours, clone.git({"log", "--format=%H %P"}));
    Json found =
        call_ok("repo_log_search", {{"path", clone.str()}, {"query", "f.txt"}, {"mode", "file"}, {"limit", 0}});
    EXPECT_EQ(found.at("scanned"), 2);
    EXPECT_EQ(found.at("matched"), 2);
}

TEST_F(RepoHistory, BadArgumentsAndMissingRepositoriesFail) {
    const std::string nowhere = (repo.path() / "nowhere").string();
    EXPECT_EQ(call_err("repo_log", {{"path", nowhere}, {"limit", 0}}), "repo not found at " + nowhere);
    EXPECT_EQ(call_err("file_blame", {{"path", nowhere}, {"file", "a"}}), "repo not found at " + nowhere);
    struct Case {
        const char* command;
        Json payload;
        const char* error;
    } cases[] = {
        {"repo_log", {{"path", repo.str()}},
         "invalid args `limit` for command `repo_log`: command repo_log missing required key limit"},
        {"repo_log", {{"path", repo.str()}, {"limit", -1}}, "invalid args `limit` for command `repo_log`: "},
        {"repo_log", {{"path", repo.str()}, {"limit", 1.5}}, "invalid args `limit` for command `repo_log`: "},
        {"repo_log", {{"path", repo.str()}, {"limit", 4294967296LL}}, "invalid args `limit` for command `repo_log`: "},
        {"file_history", {{"path", repo.str()}, {"file", "a"}, {"limit", "3"}},
         "invalid args `limit` for command `file_history`: "},
        {"repo_log_search", {{"path", repo.str()}, {"query", "x"}, {"limit", 0}},
         "invalid args `mode` for command `repo_log_search`: command repo_log_search missing required key mode"},
        {"file_blame", {{"path", repo.str()}, {"file", 3}}, "invalid args `file` for command `file_blame`: "},
    };
    for (const auto& c : cases) {
        std::string e = call_err(c.command, c.payload);
        EXPECT_TRUE(starts_with(e, c.error)) << c.command << " " << c.payload.dump() << ": " << e;
    }
}

TEST_F(RepoHistory, SearchModesQueryAndLimit) {
    repo.write("a.txt", "a");
    std::string first = repo.commit("Add the parser");
    repo.write("a.txt", "b");
    std::string second = repo.commit("Fix the parser");

    // A blank query answers at once, even where there is no repository.
    EXPECT_EQ(json::to_text(call_ok("repo_log_search", {{"path", (repo.path() / "none").string()},
                                                        {"query", " \t\n"}, {"mode", "FILE"}, {"limit", 7}})),
              R"({"mode":"file","query":"","limit":7,"scanned":0,"matched":0,"truncated":false,"commits":[]})");

    struct Case {
        const char* mode;
        const char* canonical;
    } modes[] = {{"MSG", "message"}, {"message", "message"}, {"Author", "author"}, {"PICKAXE", "file"},
                 {"path", "file"},   {"SHA", "oid"},         {"hash", "oid"},      {"", "all"},
                 {"grep", "all"}};
    for (const auto& m : modes) {
        Json r = call_ok("repo_log_search", with_path({{"query", "zzz"}, {"mode", m.mode}, {"limit", 1}}));
        EXPECT_EQ(r.at("mode"), m.canonical) << m.mode;
    }

    Json r = call_ok("repo_log_search", with_path({{"query", "  PARSER "}, {"mode", "message"}, {"limit", 0}}));
    EXPECT_EQ(r.at("query"), "PARSER") << "the answer keeps the caller's letter case";
    EXPECT_EQ(r.at("limit"), 500);
    EXPECT_EQ(oids_of(r.at("commits")), (std::vector<std::string>{second, first}));
    EXPECT_EQ(r.at("scanned"), 2);
    EXPECT_EQ(r.at("truncated"), false);

    // Reaching the limit truncates even on the last commit of the history.
    r = call_ok("repo_log_search", with_path({{"query", "parser"}, {"mode", "msg"}, {"limit", 2}}));
    EXPECT_EQ(r.at("matched"), 2);
    EXPECT_EQ(r.at("truncated"), true);

    std::string prefix = first.substr(0, 6);
    for (auto& ch : prefix) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    r = call_ok("repo_log_search", with_path({{"query", prefix}, {"mode", "sha"}, {"limit", 0}}));
    EXPECT_EQ(oids_of(r.at("commits")), std::vector<std::string>{first});
    r = call_ok("repo_log_search", with_path({{"query", first.substr(10, 6)}, {"mode", "oid"}, {"limit", 0}}));
    EXPECT_EQ(r.at("matched"), 0) << "an id matches by its beginning only";
}

TEST_F(RepoHistory, FileSearchComparesPathsAndLeavesSubmodulesOut) {
    // Commits made from the index as staged: `add -A` would drop the submodule entry, which
    // has no checkout here.
    auto commit_index = [&](const std::string& message) {
        repo.git({"-c", "core.hooksPath=/dev/null", "commit", "-q", "-m", message});
        return repo.head();
    };
    repo.write("docs/README.md", "read me");
    repo.git({"add", "docs"});
    repo.git({"update-index", "--add", "--cacheinfo", "160000,1111111111111111111111111111111111111111,vendor/readme-lib"});
    std::string added = commit_index("docs");
    repo.git({"update-index", "--cacheinfo", "160000,2222222222222222222222222222222222222222,vendor/readme-lib"});
    commit_index("move the submodule");
    repo.write("other.txt", "readme is not searched in contents");
    repo.git({"add", "other.txt"});
    commit_index("other");

    Json r = call_ok("repo_log_search", with_path({{"query", "readme"}, {"mode", "file"}, {"limit", 0}}));
    EXPECT_EQ(oids_of(r.at("commits")), std::vector<std::string>{added});
    EXPECT_EQ(r.at("scanned"), 3);
}

TEST(RepoHistoryBudget, ScanBudgetEndsTheSearch) {
    TempHome home;
    TestRepo repo;
    for (int i = 0; i < 3; ++i) {
        repo.write("f.txt", std::to_string(i));
        repo.commit("c" + std::to_string(i));
    }
    auto whole = repo::repo_log_search_run(repo.str(), "nothing", "all", 0, 3);
    ASSERT_TRUE(whole) << whole.error().display();
    EXPECT_EQ(whole->scanned, 3u);
    EXPECT_FALSE(whole->truncated) << "a history as long as the budget is scanned completely";

    repo.write("f.txt", "more");
    repo.commit("c3");
    auto cut = repo::repo_log_search_run(repo.str(), "nothing", "all", 0, 3);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->scanned, 3u);
    EXPECT_TRUE(cut->truncated);
}

TEST_F(RepoHistory, FileHistoryKindsRenamesAndPaths) {
    const std::string text = "line one\nline two\nline three\nline four\nline five\n";
    repo.write("dir/a.txt", text);
    std::string root = repo.commit("add a");
    repo.write("dir/a.txt", text + "six\n");
    repo.commit("change a");
    repo.git({"mv", "dir/a.txt", "dir/b.txt"});
    std::string renamed = repo.commit("rename");
    repo.write("dir/b.txt", text + "six\nseven\n");
    std::string changed = repo.commit("change b");
    repo.write("other.txt", "x");
    repo.commit("unrelated");

    Json h = call_ok("file_history", with_path({{"file", "dir/b.txt"}}));
    EXPECT_EQ(history_oids(h), (std::vector<std::string>{changed, renamed}))
        << "commits that knew the file by its earlier name are not listed";
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].at("change_kind"), "modified");
    EXPECT_TRUE(h[0].at("old_path").is_null());
    EXPECT_EQ(json::to_text(h[1]).substr(json::to_text(h[1]).find("},") + 1),
              R"(,"change_kind":"renamed","old_path":"dir/a.txt"})");
    EXPECT_EQ(h[1].at("commit").at("summary"), "rename");

    EXPECT_EQ(history_oids(call_ok("file_history", with_path({{"file", "dir\\b.txt"}, {"limit", nullptr}}))),
              history_oids(h));
    EXPECT_EQ(call_ok("file_history", with_path({{"file", "DIR/b.txt"}})), Json::array());
    EXPECT_EQ(call_ok("file_history", with_path({{"file", "dir/b.txt"}, {"limit", 1}})).size(), 1u);

    Json a = call_ok("file_history", with_path({{"file", "dir/a.txt"}, {"limit", 0}}));
    ASSERT_EQ(a.size(), 3u); // the rename, the change, the root
    EXPECT_EQ(a[0].at("change_kind"), "renamed");
    EXPECT_EQ(a[2].at("commit").at("oid"), root);
    EXPECT_EQ(a[2].at("change_kind"), "added");
    EXPECT_TRUE(a[2].at("old_path").is_null());
}

TEST_F(RepoHistory, FileHistoryListsAMergeFromItsSecondParent) {
    repo.write("f.txt", "base\n");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.write("f.txt", "side\n");
    std::string side = repo.commit("side change");
    repo.git({"checkout", "-q", "main"});
    repo.write("g.txt", "g\n");
    repo.commit("main change");
    repo.git({"checkout", "-q", "side"});
    repo.git({"-c", "user.name=T", "-c", "user.email=t@example.com", "merge", "-q", "--no-ff", "-m", "merge main",
              "main"});
    std::string merge = repo.head();

    Json h = call_ok("file_history", with_path({{"file", "f.txt"}}));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].at("commit").at("oid"), merge) << "f.txt differs from the second parent";
    EXPECT_EQ(h[0].at("change_kind"), "modified");
    EXPECT_EQ(h[1].at("commit").at("oid"), side);
    EXPECT_EQ(h[2].at("change_kind"), "added");
}

TEST_F(RepoHistory, BlameLinesContentAndRevisions) {
    repo.write("src/f.txt", "one\ntwo\r\n");
    std::string first = repo.commit("first");
    repo.git({"tag", "v1"});
    repo.write("src/f.txt", std::string("one\ntwo\r\nbad \xff byte\nlast"));
    repo.write("empty.txt", "");
    std::string second = repo.commit("second\n\nbody");

    Json b = call_ok("file_blame", with_path({{"file", "src/f.txt"}}));
    ASSERT_EQ(b.size(), 4u) << "a last line without a newline is a line";
    EXPECT_EQ(json::to_text(b[0]), R"({"line_number":1,"commit_oid":")" + first + R"(","commit_short_oid":")" +
                                       first.substr(0, 8) +
                                       R"(","author_name":"Test Author","author_email":"author@example.com",)"
                                       R"("timestamp":1700000001,"summary":"first","content":"one"})");
    EXPECT_EQ(b[1].at("content"), "two\r");
    EXPECT_EQ(b[2].at("content"), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(b[2].at("commit_oid"), second);
    EXPECT_EQ(b[2].at("summary"), "second");
    EXPECT_EQ(b[3].at("line_number"), 4);
    EXPECT_EQ(b[3].at("content"), "last");

    EXPECT_EQ(call_ok("file_blame", with_path({{"file", "src\\f.txt"}, {"revspec", "  "}})), b);
    EXPECT_EQ(call_ok("file_blame", with_path({{"file", "src/f.txt"}, {"revspec", nullptr}})), b);
    Json old = call_ok("file_blame", with_path({{"file", "src/f.txt"}, {"revspec", " v1 "}}));
    ASSERT_EQ(old.size(), 2u) << "a final newline makes no extra line";
    EXPECT_EQ(old[1].at("commit_oid"), first);
    EXPECT_EQ(call_ok("file_blame", with_path({{"file", "empty.txt"}})), Json::array());

    for (const char* rev : {"HEAD^{tree}", "no-such-rev"})
        EXPECT_TRUE(starts_with(call_err("file_blame", with_path({{"file", "src/f.txt"}, {"revspec", rev}})),
                                "git error: "))
            << rev;
    EXPECT_TRUE(starts_with(call_err("file_blame", with_path({{"file", "missing.txt"}})), "git error: "));
    EXPECT_TRUE(starts_with(call_err("file_blame", with_path({{"file", "src"}})), "git error: "));
}

} // namespace
} // namespace orv::test
