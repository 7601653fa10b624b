// The stash commands against real repositories: saving, listing with the facts derived from
// each entry, showing, applying, popping, dropping and turning an entry into a branch.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "core/json.hpp"
#include "repo/remote_calls.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using namespace orv::test;
using namespace orv::test::remote;
namespace fs = std::filesystem;

struct RepoStash : ::testing::Test {
    TempHome home;
    TestRepo repo;
    std::string base;

    RepoStash() {
        WithOrigin::identity(repo);
        repo.write("a.txt", "one\n");
        base = repo.commit("base");
    }
    Json at(Json more = Json::object()) const {
        more["path"] = repo.str();
        return more;
    }
    Json list() const { return call_ok("repo_stash_list", at()); }
    std::string rev(const std::string& spec) const { return without_newline(repo.git({"rev-parse", spec})); }

    // A stash entry with exactly this message, made by git, committed at `when`.
    void store(const std::string& message, std::int64_t when = 1700000100) {
        repo.write("a.txt", "changed " + message + "\n");
        const std::string date = std::to_string(when) + " +0000";
        auto made = git_in(repo.path(), {"stash", "create"}, {{"GIT_COMMITTER_DATE", date}});
        ASSERT_EQ(made.code, 0) << made.err;
        repo.git({"stash", "store", "-m", message, without_newline(made.out)});
        repo.git({"checkout", "-q", "--", "a.txt"});
    }
};

TEST_F(RepoStash, PushWithoutMessageThenListAnswersTheWholeEntry) {
    repo.write("a.txt", "one\ntwo\nthree\n");
    repo.git({"add", "a.txt"});
    repo.write("a.txt", "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(call_ok("repo_stash_push", at({{"includeUntracked", false}})), nullptr);
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "one\n") << "the working tree is back at HEAD";
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "") << "the index is not kept";

    const std::string ts = without_newline(repo.git({"log", "-1", "--format=%ct", "stash@{0}"}));
    EXPECT_EQ(json::to_text(list()), R"([{"index":0,"message":"On main: Orvane auto-stash","oid":")" + rev("stash@{0}") +
                                         R"(","branch":"main","branch_exists":true,"timestamp":)" + ts +
                                         R"(,"files":1,"additions":3,"deletions":0,"parent_oid":")" + base +
                                         R"(","stale":false}])");

}

TEST_F(RepoStash, UntrackedFilesNeedTheFlag) {
    repo.write("new.txt", "new\n");
    EXPECT_EQ(call_err("repo_stash_push", at({{"message", nullptr}, {"includeUntracked", false}})).rfind("git error: ", 0),
              0u);
    EXPECT_EQ(list(), Json::array());
    EXPECT_TRUE(fs::exists(repo.path() / "new.txt"));

    call_ok("repo_stash_push", at({{"message", "with new"}, {"includeUntracked", true}}));
    EXPECT_FALSE(fs::exists(repo.path() / "new.txt"));
    auto entries = list();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["message"], "On main: with new");
    EXPECT_EQ(entries[0]["files"], 0) << "the counts cover tracked changes only";
}

TEST_F(RepoStash, BranchAgeAndSizeDerivedFromEachEntry) {
    const std::int64_t now = std::time(nullptr);
    repo.git({"checkout", "-q", "-b", "topic"});
    store("On topic: on a branch deleted later", now - 29 * 86400);
    repo.git({"checkout", "-q", "main"});
    repo.git({"branch", "-D", "topic"});
    store("On   : blank branch", now - 31 * 86400);
    store("no colon at all");
    store("WIP on On main: both prefixes");
    repo.git({"checkout", "-q", "--detach"});
    repo.write("a.txt", "detached\n");
    repo.git({"stash"});
    repo.git({"checkout", "-q", "main"});

    struct Expect {
        Json branch;
        bool exists;
    };
    const Expect expect[] = {{"(no branch)", false}, {"main", true}, {nullptr, false}, {nullptr, false}, {"topic", false}};
    auto entries = list();
    ASSERT_EQ(entries.size(), std::size(expect));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]["index"], i);
        EXPECT_EQ(entries[i]["branch"], expect[i].branch) << entries[i]["message"];
        EXPECT_EQ(entries[i]["branch_exists"], expect[i].exists) << entries[i]["message"];
        EXPECT_EQ(entries[i]["files"], 1);
        EXPECT_EQ(entries[i]["parent_oid"], base);
    }
    EXPECT_EQ(entries[3]["stale"], true) << "31 days old";
    EXPECT_EQ(entries[4]["stale"], false) << "29 days old";
}

TEST_F(RepoStash, ShowListsFilesAndContentLines) {
    repo.write("a.txt", "one\ntwo\n");
    repo.write("b.bin", std::string("\0\1\2", 3));
    repo.git({"add", "b.bin"});
    call_ok("repo_stash_push", at({{"includeUntracked", false}}));

    auto v = call_ok("repo_stash_show", at({{"index", 0}}));
    EXPECT_EQ(json::to_text(v["entry"]), json::to_text(list()[0]));
    EXPECT_EQ(json::to_text(v["files"]),
              R"([{"path":"a.txt","status_code":"M ","staged":false,"unstaged":true,"is_new":false,"is_deleted":false,)"
              R"("is_renamed":false,"is_conflicted":false},{"path":"b.bin","status_code":"A ","staged":false,)"
              R"("unstaged":true,"is_new":true,"is_deleted":false,"is_renamed":false,"is_conflicted":false}])");
    EXPECT_EQ(v["diff"], " one\n+two\n") << "headers and the binary notice are left out";
    const Json layout = {{"entry", v["entry"]}, {"files", v["files"]}, {"diff", v["diff"]}};
    EXPECT_EQ(json::to_text(v), json::to_text(layout));

    EXPECT_EQ(call_err("repo_stash_show", at({{"index", 1}})), "invalid argument: stash 1 not found");
}

TEST_F(RepoStash, EmptyStashAndBadInput) {
    EXPECT_EQ(list(), Json::array());
    EXPECT_EQ(call_err("repo_stash_show", at({{"index", 0}})), "invalid argument: stash 0 not found");
    EXPECT_EQ(call_err("repo_stash_drop", at({{"index", 0}})).rfind("git error: ", 0), 0u);

    for (const Json& index : {Json(-1), Json(1.5), Json(4294967296LL), Json("0")})
        EXPECT_EQ(call_err("repo_stash_drop", at({{"index", index}})).rfind("invalid args `index` for command `repo_stash_drop`: ", 0),
                  0u)
            << index.dump();
    EXPECT_EQ(call_err("repo_stash_apply", at({{"index", 0}})).rfind("invalid args `restoreIndex` for command `repo_stash_apply`: ", 0),
              0u);

    const fs::path plain = home.path() / "plain";
    fs::create_directories(plain);
    EXPECT_EQ(call_err("repo_stash_list", {{"path", plain.string()}}), "repo not found at " + plain.string());
}

TEST_F(RepoStash, ApplyKeepsTheEntryAndCanRestoreTheIndex) {
    repo.write("a.txt", "staged\n");
    repo.git({"add", "a.txt"});
    call_ok("repo_stash_push", at({{"includeUntracked", false}}));

    EXPECT_EQ(call_ok("repo_stash_apply", at({{"index", 0}, {"restoreIndex", false}})), nullptr);
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "staged\n");
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "");
    repo.git({"checkout", "-q", "--", "a.txt"});

    call_ok("repo_stash_apply", at({{"index", 0}, {"restoreIndex", true}}));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "a.txt\n");
    EXPECT_EQ(list().size(), 1u);
}

// A conflicting apply or pop reports the git error, changes nothing and keeps the entry.
TEST_F(RepoStash, ConflictingApplyOrPopKeepsTheEntry) {
    repo.write("a.txt", "stashed\n");
    call_ok("repo_stash_push", at({{"includeUntracked", false}}));
    const std::string oid = rev("stash@{0}");
    repo.write("a.txt", "local\n");

    for (const auto& [name, payload] : {std::pair{"repo_stash_apply", at({{"index", 0}, {"restoreIndex", false}})},
                                        std::pair{"repo_stash_pop", at({{"index", 0}})}}) {
        EXPECT_EQ(call_err(name, payload).rfind("git error: ", 0), 0u) << name;
        EXPECT_EQ(read_file(repo.path() / "a.txt"), "local\n") << name;
        auto entries = list();
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0]["oid"], oid) << name;
    }

    repo.git({"checkout", "-q", "--", "a.txt"});
    EXPECT_EQ(call_ok("repo_stash_pop", at({{"index", 0}})), nullptr);
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "stashed\n");
    EXPECT_EQ(list(), Json::array());
}

TEST_F(RepoStash, DropRemovesOnlyTheNamedEntry) {
    store("On main: older");
    store("On main: newer");
    EXPECT_EQ(call_ok("repo_stash_drop", at({{"index", 1}})), nullptr);
    auto entries = list();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["message"], "On main: newer");
    EXPECT_EQ(call_err("repo_stash_drop", at({{"index", 1}})).rfind("git error: ", 0), 0u);
}

TEST_F(RepoStash, ToBranch) {
    repo.write("a.txt", "for the branch\n");
    call_ok("repo_stash_push", at({{"includeUntracked", false}}));
    repo.write("a.txt", "one\nmoved on\n");
    repo.commit("moved on");

    EXPECT_EQ(call_err("repo_stash_to_branch", at({{"index", 0}, {"branch", " \t "}})),
              "invalid argument: branch name is empty");
    // The name reaches git untrimmed, and git refuses it.
    auto e = call_err("repo_stash_to_branch", at({{"index", 0}, {"branch", " spaced "}}));
    EXPECT_EQ(e.rfind("stash branch failed: ", 0), 0u) << e;
    EXPECT_NE(e.find("' spaced '"), std::string::npos) << e;
    e = call_err("repo_stash_to_branch", at({{"index", 0}, {"branch", "main"}}));
    EXPECT_EQ(e.rfind("stash branch failed: ", 0), 0u) << e;
    EXPECT_EQ(list().size(), 1u);

    EXPECT_EQ(call_ok("repo_stash_to_branch", at({{"index", 0}, {"branch", "from-stash"}})), nullptr);
    EXPECT_EQ(without_newline(repo.git({"branch", "--show-current"})), "from-stash");
    EXPECT_EQ(rev("HEAD"), base) << "the branch starts at the entry's base";
    EXPECT_EQ(read_file(repo.path() / "a.txt"), "for the branch\n");
    EXPECT_EQ(list(), Json::array());
}

} // namespace
} // namespace orv::repo
