#include "git/log_search.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "git/commit_match.hpp"
#include "git/git.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

std::vector<std::string> oids(const LogSearchResult& r) {
    std::vector<std::string> out;
    for (const auto& c : r.commits)
        out.push_back(c.oid);
    return out;
}

TEST(GitLogSearch, ModesQueriesAndLimits) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("src/Parser.cpp", "p");
    std::string crash = repo.commit("FIX crash in parser");
    std::vector<std::string> fixes;
    for (int i = 0; i < 10; ++i) {
        repo.write("notes.txt", std::to_string(i));
        fixes.insert(fixes.begin(), repo.commit("chore " + std::to_string(i) + "\n\nfixes issue " + std::to_string(i)));
    }

    auto msg = git_log_search(repo.str(), "  Fix ", "MSG", 0);
    ASSERT_TRUE(msg) << msg.error().display();
    EXPECT_EQ(msg->mode, "message");
    EXPECT_EQ(msg->query, "fix");
    EXPECT_EQ(msg->limit, 500u);
    EXPECT_EQ(msg->scanned, 11u);
    EXPECT_EQ(msg->matched, 11u); // the bodies say "fixes"
    EXPECT_FALSE(msg->truncated);
    EXPECT_EQ(msg->commits.back().oid, crash);
    EXPECT_EQ(msg->commits.back().summary, "FIX crash in parser");

    auto limited = git_log_search(repo.str(), "fix", "message", 3);
    ASSERT_TRUE(limited);
    EXPECT_EQ(oids(*limited), std::vector<std::string>(fixes.begin(), fixes.begin() + 3));
    EXPECT_TRUE(limited->truncated);
    EXPECT_EQ(limited->matched, 3u);
    EXPECT_EQ(limited->scanned, 3u);

    std::string prefix = crash.substr(0, 4);
    for (auto& c : prefix)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto sha = git_log_search(repo.str(), prefix, "sha", 0);
    ASSERT_TRUE(sha);
    EXPECT_EQ(sha->mode, "oid");
    ASSERT_FALSE(sha->commits.empty());
    for (const auto& c : sha->commits)
        EXPECT_EQ(c.oid.substr(0, 4), crash.substr(0, 4));
    EXPECT_TRUE(git_log_search(repo.str(), crash + "0", "hash", 0)->commits.empty()); // longer than an id

    auto file = git_log_search(repo.str(), "PARSER.cpp", "pickaxe", 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->mode, "file");
    EXPECT_EQ(oids(*file), std::vector<std::string>{crash});

    auto author = git_log_search(repo.str(), "AUTHOR@example", "Author", 0);
    EXPECT_EQ(author->mode, "author");
    EXPECT_EQ(author->matched, 11u);
    EXPECT_EQ(git_log_search(repo.str(), "nobody", "author", 0)->matched, 0u);

    // Any other mode tries message, author, id and path in turn.
    auto all = git_log_search(repo.str(), "src/parser", " message ", 0);
    EXPECT_EQ(all->mode, "all");
    EXPECT_EQ(oids(*all), std::vector<std::string>{crash});
}

TEST(GitLogSearch, WalksInGitsDefaultOrderOverMerges) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a", "0");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "side"});
    for (int i = 0; i < 3; ++i) {
        repo.write("s", std::to_string(i));
        repo.commit("side " + std::to_string(i));
    }
    repo.git({"checkout", "-q", "main"});
    for (int i = 0; i < 3; ++i) {
        repo.write("m", std::to_string(i));
        repo.commit("main " + std::to_string(i));
    }
    repo.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});
    auto r = git_log_search(repo.str(), "a", "all", 0); // every author e-mail holds an "a"
    ASSERT_TRUE(r);
    std::vector<std::string> expected;
    std::istringstream in(repo.git({"rev-list", "HEAD"}));
    for (std::string l; std::getline(in, l);)
        expected.push_back(l);
    EXPECT_EQ(oids(*r), expected);
}

TEST(GitLogSearch, EmptyQueriesAndHistories) {
    test::TempHome home;
    auto empty = git_log_search("/no/such/repository", "   ", "file", 7);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->mode, "file");
    EXPECT_EQ(empty->query, "");
    EXPECT_EQ(empty->limit, 7u);
    EXPECT_TRUE(empty->commits.empty());

    test::TestRepo repo;
    auto unborn = git_log_search(repo.str(), "x", "", 0);
    ASSERT_TRUE(unborn) << unborn.error().display();
    EXPECT_EQ(unborn->scanned, 0u);
    EXPECT_FALSE(unborn->truncated);
    EXPECT_EQ(git_log_search("/no/such/repository", "x", "", 0).error().kind(), AppError::Kind::RepoNotFound);
}

TEST(GitCommitMatchers, EmptyQueriesNeverMatchAndRootCommitsCountAsAdded) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("Dir/File.TXT", "x");
    std::string id = repo.commit("Summary\n\nBody Text");
    auto r = git_open_repo(repo.str());
    git_oid oid;
    git_oid_fromstr(&oid, id.c_str());
    git_commit* raw = nullptr;
    ASSERT_EQ(git_commit_lookup(&raw, r->get(), &oid), 0);
    Commit c(raw);
    EXPECT_TRUE(git_commit_matches_message(raw, "body text"));
    EXPECT_FALSE(git_commit_matches_message(raw, ""));
    EXPECT_FALSE(git_commit_matches_author(raw, ""));
    EXPECT_FALSE(git_commit_matches_oid(raw, ""));
    ShallowCommits shallow(r->get());
    EXPECT_FALSE(git_commit_matches_path(r->get(), raw, "", shallow));
    EXPECT_TRUE(git_commit_matches_path(r->get(), raw, "dir/file.txt", shallow));
    EXPECT_FALSE(git_commit_matches_path(r->get(), raw, "other", shallow));
}

} // namespace
} // namespace orv::git
