// The small helpers other areas call: signing settings, name filters, the git command-line
// helpers, the LFS pointer parser and the path-touch test of the history search.
#include <gtest/gtest.h>

#include "core/folders.hpp"
#include "git/commit_match.hpp"
#include "git/diff.hpp"
#include "git/diff_delta.hpp"
#include "git/git.hpp"
#include "git/lfs_pointers.hpp"
#include "repo/git_cli_helpers.hpp"
#include "repo/helpers.hpp"
#include "command_calls.hpp"

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

using test::TempHome;
using test::TestRepo;

TEST(RepoHelpers, SigningConfigWritesKeyThenSwitch) {
    TempHome home;
    TestRepo repo;
    ASSERT_TRUE(git_signing_config_write(repo.str(), "ABC123", false));
    EXPECT_EQ(test::without_newline(repo.git({"config", "user.signingkey"})), "ABC123");
    EXPECT_EQ(test::without_newline(repo.git({"config", "commit.gpgsign"})), "false");
    ASSERT_TRUE(git_signing_config_write(repo.str(), "DEF", true));
    EXPECT_EQ(test::without_newline(repo.git({"config", "commit.gpgsign"})), "true");

    test::TempDir plain("orv-plain");
    auto r = git_signing_config_write(plain.path().string(), "K", true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display().rfind("git config user.signingkey failed: ", 0), 0u) << r.error().display();
    EXPECT_NE(r.error().display().find("not in a git directory"), std::string::npos) << r.error().display();
}

TEST(RepoHelpers, NameFiltersKeepOrderAndMembersOnly) {
    std::vector<NamedTriple> records{{"a", "1", "x"}, {"b", "2", "y"}, {"c", "3", "z"}};
    auto kept = retain_by_key_set(records, {"c", "a"});
    EXPECT_EQ(kept, (std::vector<NamedTriple>{{"a", "1", "x"}, {"c", "3", "z"}}));
    EXPECT_TRUE(retain_by_key_set(records, {}).empty());

    std::vector<Json> values{Json("x"), Json(3), Json("y"), Json(nullptr), Json("w")};
    EXPECT_EQ(json_values_to_strings(values, {"y", "x"}), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(json_values_to_string_vec(values, {"y", "x"}), (std::vector<std::string>{"x", "y"}));

    std::unordered_set<std::string> set{"q"};
    name_set_extend(set, records);
    EXPECT_EQ(set, (std::unordered_set<std::string>{"q", "a", "b", "c"}));
}

TEST(RepoGitCli, StashToBranch) {
    TempHome home;
    TestRepo repo;
    repo.git({"config", "user.name", "U"});
    repo.git({"config", "user.email", "u@example.com"});
    repo.write("f.txt", "base\n");
    repo.commit("base");
    for (const char* change : {"one", "two", "three"}) {
        repo.write("f.txt", std::string(change) + "\n");
        repo.git({"stash", "push", "-q", "-m", change});
    }

    auto blank = stash_branch_run(repo.str(), 0, "   ");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().display(), "invalid argument: branch name is empty");

    // The name reaches git as given: git refuses the trailing blank.
    auto spaced = stash_branch_run(repo.str(), 0, "topic ");
    ASSERT_FALSE(spaced);
    EXPECT_EQ(spaced.error().display().rfind("stash branch failed: ", 0), 0u) << spaced.error().display();
    EXPECT_NE(spaced.error().display().find("topic "), std::string::npos) << spaced.error().display();

    auto missing = stash_branch_run(repo.str(), 3, "topic");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display().rfind("stash branch failed: ", 0), 0u) << missing.error().display();

    ASSERT_TRUE(stash_branch_run(repo.str(), 2, "topic"));
    EXPECT_EQ(test::without_newline(repo.git({"symbolic-ref", "HEAD"})), "refs/heads/topic");
    EXPECT_EQ(test::read_file(repo.path() / "f.txt"), "one\n") << "stash@{2} is the oldest of three";
    EXPECT_EQ(repo.git({"stash", "list", "--format=%gs"}), "On main: three\nOn main: two\n");
}

TEST(RepoGitCli, ConfigValuesAndPlainGitRuns) {
    TempHome home;
    TestRepo repo;
    repo.git({"config", "gpg.format", "  ssh  "});
    repo.git({"config", "user.signingkey", ""});
    EXPECT_EQ(git_config_value(repo.str(), "gpg.format"), "ssh");
    EXPECT_EQ(git_config_value(repo.str(), "user.signingkey"), std::nullopt);
    EXPECT_EQ(git_config_value(repo.str(), "commit.gpgsign"), std::nullopt);

    auto ok = w9h_run_git(repo.str(), {"rev-parse", "--is-inside-work-tree"});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->exit_code, 0);
    EXPECT_EQ(ok->stdout_text, "true\n");
    test::TempDir plain("orv-plain");
    auto failed = w9h_run_git(plain.path().string(), {"rev-parse", "HEAD"});
    ASSERT_TRUE(failed) << "a failing git is an answer";
    EXPECT_EQ(failed->exit_code, 128);
    EXPECT_NE(failed->stderr_text.find("not a git repository"), std::string::npos);
    auto nowhere = w9h_run_git((plain.path() / "missing").string(), {"status"});
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().display().rfind("git spawn failed: ", 0), 0u) << nowhere.error().display();
}

TEST(RepoGitCli, ShallowFetchPreference) {
    TempHome home;
    auto dir = folders::data_subdir("w9h", "no data folder");
    ASSERT_TRUE(dir);
    fs::create_directories(*dir);
    const auto file = *dir / "shallow_fetch.json";
    struct Case {
        const char* text;
        bool enabled;
        std::uint32_t depth;
    } cases[] = {
        {R"({"enabled":true,"depth":50,"extra":1})", true, 50},
        {R"({"enabled":true})", false, 0},
        {R"({"enabled":true,"depth":-1})", false, 0},
        {R"({"enabled":true,"depth":5} x)", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        test::write_file(file, c.text);
        auto pref = w9h_shallow_fetch_load();
        EXPECT_EQ(pref.enabled, c.enabled) << c.text;
        EXPECT_EQ(pref.depth, c.depth) << c.text;
    }
    fs::remove(file);
    EXPECT_FALSE(w9h_shallow_fetch_load().enabled);
}

TEST(RepoLibHelpers, LfsPointers) {
    const std::string version = "version https://git-lfs.github.com/spec/v1\n";
    const std::string oid(64, 'a');
    auto p = git::lfs_pointer_parse(version + "oid sha256:" + oid + "\r\nsize 12345\n");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->oid, oid);
    EXPECT_EQ(p->size, 12345u);
    EXPECT_EQ(git::lfs_pointer_parse(version + "oid sha256:x\nsize -1\nsize +7\n")->size, 7u)
        << "the last size decides";

    for (const std::string& bad : std::vector<std::string>{version + "oid sha256:" + oid + "\n", version + "oid sha256:x\nsize -1\n",
                                   version + "oid sha256:x\nsize 7\nsize z\n", version.substr(0, 41),
                                   "version https://example.com/other\noid sha256:x\nsize 1\n",
                                   version + "oid sha256:x\nsize 1\n\xff"})
        EXPECT_FALSE(git::lfs_pointer_parse(bad)) << bad;
}

TEST(RepoLibHelpers, PathTouchTestAndPathText) {
    TempHome home;
    TestRepo repo;
    repo.write("src/App.ts", "a");
    repo.write("Docs/A.md", "same words in a file long enough to be found as renamed\n");
    std::string root = repo.commit("root");
    repo.git({"mv", "Docs/A.md", "notes-b.md"});
    std::string moved = repo.commit("move");

    auto r = git::git_open_repo(repo.str());
    ASSERT_TRUE(r);
    auto touches = [&](const std::string& id, std::string_view needle) {
        git_oid oid;
        git_oid_fromstr(&oid, id.c_str());
        git_commit* c = nullptr;
        EXPECT_EQ(git_commit_lookup(&c, r->get(), &oid), 0);
        git::Commit owned(c);
        return git::git_commit_matches_path(r->get(), c, needle, git::ShallowCommits(r->get()), true);
    };
    EXPECT_TRUE(touches(root, "app.ts"));
    EXPECT_FALSE(touches(root, "App.ts")) << "the needle is compared as given";
    EXPECT_FALSE(touches(root, ""));
    EXPECT_TRUE(touches(moved, "docs/a"));
    EXPECT_TRUE(touches(moved, "notes-b"));
    EXPECT_FALSE(touches(moved, "app.ts"));

    EXPECT_EQ(git::path_to_forward_slashes(nullptr), "");
    EXPECT_EQ(git::path_to_forward_slashes("a\\b\\c.txt"), "a/b/c.txt");
}

TEST(RepoLibHelpers, CommitDiffAgainstFirstParent) {
    TempHome home;
    TestRepo repo;
    repo.git({"config", "user.name", "U"});
    repo.git({"config", "user.email", "u@example.com"});
    repo.write("a.txt", "a\n");
    repo.commit("a");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.write("s.txt", "s\n");
    repo.commit("side");
    repo.git({"checkout", "-q", "main"});
    repo.write("b.txt", "b\n");
    repo.commit("b");
    repo.git({"tag", "-a", "v1", "-m", "on b"});
    repo.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});

    auto r = git::git_open_repo(repo.str());
    ASSERT_TRUE(r);
    auto paths = [&](std::string_view rev) {
        std::vector<std::string> out;
        auto diff = git::git_commit_first_parent_diff(r->get(), rev);
        EXPECT_TRUE(diff) << rev << ": " << diff.error().display();
        if (!diff) return out;
        for (std::size_t i = 0; i < git_diff_num_deltas(diff->get()); ++i)
            out.push_back(git_diff_get_delta(diff->get(), i)->new_file.path);
        return out;
    };
    EXPECT_EQ(paths("  "), std::vector<std::string>{"s.txt"}) << "HEAD, a merge, against its first parent only";
    EXPECT_EQ(paths("v1"), std::vector<std::string>{"b.txt"}) << "a tag is peeled to its commit";
    auto bad = git::git_commit_first_parent_diff(r->get(), "nope");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display().rfind("git error: ", 0), 0u) << bad.error().display();
}

} // namespace
} // namespace orv::repo
