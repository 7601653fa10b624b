#include "git/blame.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "git/git.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

// libgit2's own blame, line by line: the attribution the reader must reproduce.
std::vector<std::string> libgit2_blame(const std::string& repo_path, const std::string& file,
                                       const char* rev = "HEAD") {
    auto repo = git_open_repo(repo_path);
    git_object* obj = nullptr;
    EXPECT_EQ(git_revparse_single(&obj, repo->get(), rev), 0);
    Object owned(obj);
    git_blame_options opts = GIT_BLAME_OPTIONS_INIT;
    opts.flags = GIT_BLAME_TRACK_COPIES_SAME_COMMIT_MOVES | GIT_BLAME_TRACK_COPIES_SAME_COMMIT_COPIES;
    opts.newest_commit = *git_object_id(obj);
    git_blame* raw = nullptr;
    EXPECT_EQ(git_blame_file(&raw, repo->get(), file.c_str(), &opts), 0);
    Blame blame(raw);
    std::vector<std::string> out;
    for (std::size_t n = 1;; ++n) {
        const git_blame_hunk* h = git_blame_get_hunk_byline(raw, n);
        if (!h) break;
        out.push_back(oid_hex(h->final_commit_id));
    }
    return out;
}

std::vector<std::string> git_cli_blame(const test::TestRepo& repo, const std::string& file) {
    std::vector<std::string> out;
    std::istringstream in(repo.git({"blame", "--line-porcelain", file}));
    // Every line's header is "<40 hex> <old line> <new line>[ <count>]"; content lines start with a tab.
    for (std::string l; std::getline(in, l);)
        if (l.size() > 41 && l[40] == ' ' && l.find_first_not_of("0123456789abcdef") == 40 &&
            l.find_first_not_of("0123456789 ", 41) == std::string::npos)
            out.push_back(l.substr(0, 40));
    return out;
}

std::vector<std::string> ours(const std::string& repo, const std::string& file) {
    auto r = git_blame_file(repo, file, std::nullopt);
    EXPECT_TRUE(r) << r.error().display();
    std::vector<std::string> out;
    if (r)
        for (const auto& l : *r)
            out.push_back(l.commit_oid);
    return out;
}

TEST(GitBlameFile, AttributesLinesLikeLibgit2AcrossEditsMergesAndRenames) {
    test::TempHome home;
    test::TestRepo repo;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    repo.write("f.txt", text);
    repo.commit("base");
    auto edit = [&](int line, const std::string& with) {
        std::istringstream in(test::read_file(repo.path() / "f.txt"));
        std::string out, l;
        for (int i = 0; std::getline(in, l); ++i)
            out += (i == line ? with : l) + "\n";
        repo.write("f.txt", out);
    };
    edit(3, "three");
    repo.commit("edit 3");
    repo.git({"checkout", "-q", "-b", "side"});
    edit(10, "ten on side");
    repo.commit("side 10");
    edit(30, "thirty on side");
    repo.commit("side 30");
    repo.git({"checkout", "-q", "main"});
    edit(20, "twenty on main");
    repo.commit("main 20");
    repo.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});
    // Both sides of a conflict resolved by hand: the merge owns the resolved line.
    repo.git({"checkout", "-q", "-b", "other", "HEAD~1"});
    edit(5, "five on other");
    repo.commit("other 5");
    repo.git({"checkout", "-q", "main"});
    edit(5, "five on main");
    repo.commit("main 5");
    std::string mine = test::read_file(repo.path() / "f.txt");
    EXPECT_NE(repo.try_git({"merge", "-q", "-m", "merge other", "other"}).code, 0); // conflicts on line 5
    repo.write("f.txt", mine);
    edit(5, "five resolved");
    repo.git({"add", "f.txt"});
    repo.git({"-c", "core.hooksPath=/dev/null", "commit", "-q", "-m", "resolve"});
    // A rename with an edit, then lines moved around and added.
    repo.git({"mv", "f.txt", "g.txt"});
    repo.commit("rename");
    edit(0, "zero after rename");
    repo.write("g.txt", test::read_file(repo.path() / "g.txt") + "appended\n");
    repo.commit("after rename");

    auto expected = libgit2_blame(repo.str(), "g.txt");
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(ours(repo.str(), "g.txt"), expected);
    EXPECT_EQ(git_cli_blame(repo, "g.txt"), expected);
}

TEST(GitBlameFile, LinesContentAndCommitFacts) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a.txt", "one\r\ntwo\n");
    std::string first = repo.commit("first commit\n\nbody");
    repo.write("a.txt", "one\r\ntwo\nthree");
    std::string second = repo.commit("second");

    auto r = git_blame_file(repo.str(), "a.txt", std::nullopt);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 3u); // no final line feed: the last line counts
    EXPECT_EQ((*r)[0].content, "one\r");
    EXPECT_EQ((*r)[0].line_number, 1u);
    EXPECT_EQ((*r)[0].commit_oid, first);
    EXPECT_EQ((*r)[0].commit_short_oid, first.substr(0, 8));
    EXPECT_EQ((*r)[0].summary, "first commit");
    EXPECT_EQ((*r)[0].author_name, "Test Author");
    EXPECT_EQ((*r)[0].author_email, "author@example.com");
    EXPECT_EQ((*r)[0].timestamp, 1700000001);
    EXPECT_EQ((*r)[2].content, "three");
    EXPECT_EQ((*r)[2].commit_oid, second);

    // At an older revision, named with blanks around it; that file ends with a line feed.
    repo.git({"tag", "v1", first});
    auto old = git_blame_file(repo.str(), "a.txt", std::string_view("  v1 "));
    ASSERT_TRUE(old) << old.error().display();
    ASSERT_EQ(old->size(), 2u);
    EXPECT_EQ((*old)[1].content, "two");
    EXPECT_EQ(ours(repo.str(), "a.txt"), libgit2_blame(repo.str(), "a.txt"));
}

TEST(GitBlameFile, NonUtf8AuthorAndInvalidBytes) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a.txt", "caf\xe9\n");
    repo.git({"add", "a.txt"});
    // git would re-encode a Latin-1 name; libgit2 writes the bytes as given.
    {
        auto r = git_open_repo(repo.str());
        git_index* index = nullptr;
        ASSERT_EQ(git_repository_index(&index, r->get()), 0);
        Index owned(index);
        git_oid tree_id, commit_id;
        ASSERT_EQ(git_index_write_tree(&tree_id, index), 0);
        git_tree* tree = nullptr;
        ASSERT_EQ(git_tree_lookup(&tree, r->get(), &tree_id), 0);
        Tree owned_tree(tree);
        git_signature* sig = nullptr;
        ASSERT_EQ(git_signature_new(&sig, "Jos\xe9", "j@example.com", 1700000000, 0), 0);
        Signature owned_sig(sig);
        ASSERT_EQ(git_commit_create(&commit_id, r->get(), "HEAD", sig, sig, nullptr, "latin", tree, 0, nullptr), 0);
    }
    auto r = git_blame_file(repo.str(), "a.txt", std::nullopt);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].author_name, "");
    EXPECT_EQ((*r)[0].content, "caf\xef\xbf\xbd");
}

TEST(GitBlameFile, Failures) {
    test::TempHome home;
    test::TestRepo repo;
    auto unborn = git_blame_file(repo.str(), "a.txt", std::nullopt);
    ASSERT_FALSE(unborn);
    EXPECT_EQ(unborn.error().kind(), AppError::Kind::Git);
    repo.write("dir/a.txt", "a\n");
    repo.commit("a");
    for (auto [file, rev] :
         {std::pair<const char*, const char*>{"missing.txt", ""}, {"dir", ""}, {"dir/a.txt", "nope"}}) {
        auto r = git_blame_file(repo.str(), file, std::string_view(rev));
        ASSERT_FALSE(r) << file;
        EXPECT_EQ(r.error().kind(), AppError::Kind::Git) << file;
    }
    EXPECT_EQ(git_blame_file((repo.path() / "x").string(), "a", std::nullopt).error().kind(),
              AppError::Kind::RepoNotFound);
}

} // namespace
} // namespace orv::git
