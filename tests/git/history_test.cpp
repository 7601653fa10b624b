#include "git/history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "core/process.hpp"
#include "git/commit_graph_file.hpp"
#include "git/git.hpp"
#include "git/history_walk.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

// Feeds a fast-import stream to git in the repository: many commits with chosen dates at once.
void fast_import(const test::TestRepo& repo, const std::string& stream) {
    process::Options o;
    o.argv = {"git", "fast-import", "--quiet"};
    o.cwd = repo.path();
    o.env_set = {{"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_CONFIG_GLOBAL", "/dev/null"}};
    o.stdin_data = stream;
    auto r = process::run(o);
    ASSERT_TRUE(r && r->success()) << (r ? r->err : r.error().display());
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// A history of three branches that fork and merge at random; `time_of(i)` dates commit i.
std::string random_dag(int commits, unsigned seed, const std::function<long(int, std::mt19937&)>& time_of) {
    std::mt19937 rng(seed);
    std::ostringstream s;
    int tips[3] = {0, 0, 0};
    for (int i = 1; i <= commits; ++i) {
        int b = i == commits ? 0 : static_cast<int>(rng() % 3);
        long t = time_of(i, rng);
        s << "commit refs/heads/" << (b == 0 ? "main" : "b" + std::to_string(b)) << "\nmark :" << i << "\n"
          << "committer C <c@example.com> " << t << " +0000\ndata 3\nc" << i % 10 << "\n";
        int from = tips[b] ? tips[b] : (tips[0] ? tips[0] : 0);
        if (from) s << "from :" << from << "\n";
        // Merges: the final commit takes every branch in, others now and then.
        for (int o = 0; o < 3; ++o)
            if (o != b && tips[o] && tips[o] != from && (i == commits || rng() % 5 == 0))
                s << "merge :" << tips[o] << "\n";
        s << "M 100644 inline f" << b << ".txt\ndata " << std::to_string(i).size() << "\n" << i << "\n\n";
        tips[b] = i;
    }
    return s.str();
}

std::vector<std::string> walk_all(const std::string& path) {
    auto repo = git_open_repo(path);
    EXPECT_TRUE(repo);
    git_oid head;
    EXPECT_EQ(head_commit_id(repo->get(), &head), 0);
    TimeOrderedWalk walk(repo->get(), head);
    std::vector<std::string> out;
    for (;;) {
        auto id = walk.next();
        EXPECT_TRUE(id) << id.error().display();
        if (!id || !*id) break;
        out.push_back(oid_hex(**id));
    }
    return out;
}

std::vector<std::string> libgit2_time_walk(const std::string& path) {
    auto repo = git_open_repo(path);
    git_revwalk* w = nullptr;
    EXPECT_EQ(git_revwalk_new(&w, repo->get()), 0);
    Revwalk walk(w);
    git_revwalk_sorting(w, GIT_SORT_TIME);
    EXPECT_EQ(git_revwalk_push_head(w), 0);
    std::vector<std::string> out;
    git_oid id;
    while (git_revwalk_next(&id, w) == 0)
        out.push_back(oid_hex(id));
    return out;
}

// git's own walk order, stably sorted by commit time: what the time-ordered walk promises.
std::vector<std::string> git_order_by_time(const test::TestRepo& repo) {
    std::vector<std::pair<long, std::string>> commits;
    for (const auto& l : lines_of(repo.git({"log", "--format=%ct %H", "HEAD"})))
        commits.emplace_back(std::stol(l.substr(0, l.find(' '))), l.substr(l.find(' ') + 1));
    std::stable_sort(commits.begin(), commits.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& c : commits)
        out.push_back(c.second);
    return out;
}

TEST(TimeOrderedWalk, MatchesLibgit2TimeOrderWithSkewWithAndWithoutCommitGraph) {
    test::TempHome home;
    for (unsigned seed : {1u, 2u, 3u}) {
        test::TestRepo repo;
        // Distinct times, a fifth of them far off their neighbours (clock skew both ways).
        fast_import(repo, random_dag(120, seed, [](int i, std::mt19937& rng) {
                        long t = 1600000000L + i * 1000L;
                        if (rng() % 5 == 0) t += (static_cast<long>(rng() % 40000) - 20000) * 10 + 7;
                        return t;
                    }));
        auto expected = libgit2_time_walk(repo.str());
        ASSERT_EQ(expected.size(), 120u);
        EXPECT_EQ(walk_all(repo.str()), expected) << "no graph, seed " << seed;
        repo.git({"commit-graph", "write", "--reachable"});
        EXPECT_EQ(walk_all(repo.str()), expected) << "graph, seed " << seed;
        // Newer commits outside the graph on top of it.
        fast_import(repo, "commit refs/heads/main\ncommitter C <c@example.com> 1500000000 +0000\ndata 2\nx\n"
                          "from refs/heads/main^0\n\ncommit refs/heads/main\ncommitter C <c@example.com> "
                          "1700000000 +0000\ndata 2\ny\nfrom refs/heads/main^0\n\n");
        expected = libgit2_time_walk(repo.str());
        EXPECT_EQ(walk_all(repo.str()), expected) << "partial graph, seed " << seed;
        // A split graph (a chain of layers), and one without corrected commit dates.
        repo.git({"commit-graph", "write", "--reachable", "--split=no-merge"});
        EXPECT_EQ(walk_all(repo.str()), expected) << "graph chain, seed " << seed;
        repo.git({"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable", "--split=replace"});
        EXPECT_EQ(walk_all(repo.str()), expected) << "graph without dates, seed " << seed;
    }
}

TEST(CommitGraphFile, ReadsSingleFilesAndChainsLikeGit) {
    test::TempHome home;
    test::TestRepo repo;
    fast_import(
        repo, random_dag(40, 5, [](int i, std::mt19937& rng) { return 1600000000L + i * 100L - (rng() % 3) * 250L; }));
    auto check_graph = [&](const char* what, bool dates) {
        auto r = git_open_repo(repo.str());
        auto graph = open_commit_graph(r->get());
        ASSERT_TRUE(graph) << what;
        EXPECT_EQ(std::to_string(graph->size()) + "\n", repo.git({"rev-list", "--count", "HEAD"})) << what;
        for (const auto& l : lines_of(repo.git({"log", "--format=%H %ct %P", "HEAD"}))) {
            std::istringstream in(l);
            std::string id, parent;
            long time;
            in >> id >> time;
            git_oid oid;
            git_oid_fromstr(&oid, id.c_str());
            auto pos = graph->find(oid);
            ASSERT_TRUE(pos) << what << " " << id;
            EXPECT_EQ(oid_hex(graph->oid(*pos)), id);
            EXPECT_EQ(graph->commit_time(*pos), time);
            std::vector<std::uint32_t> parents;
            ASSERT_TRUE(graph->parents(*pos, parents));
            std::vector<std::string> want, got;
            while (in >> parent)
                want.push_back(parent);
            for (auto p : parents)
                got.push_back(oid_hex(graph->oid(p)));
            EXPECT_EQ(got, want) << what;
            // Corrected dates bound every ancestor's time.
            if (dates) {
                long newest = std::stol(lines_of(repo.git({"log", "--format=%ct", id}))[0]);
                for (const auto& t : lines_of(repo.git({"log", "--format=%ct", id})))
                    newest = std::max(newest, std::stol(t));
                EXPECT_GE(static_cast<long>(*graph->corrected_date(*pos)), newest);
            } else {
                EXPECT_EQ(graph->corrected_date(*pos), std::nullopt);
            }
        }
        git_oid zero{};
        EXPECT_EQ(graph->find(zero), std::nullopt);
    };
    repo.git({"commit-graph", "write", "--reachable"});
    check_graph("single file", true);
    repo.write("x.txt", "x");
    repo.commit("on top");
    repo.git({"commit-graph", "write", "--reachable", "--split=no-merge"});
    EXPECT_EQ(lines_of(test::read_file(repo.path() / ".git/objects/info/commit-graphs/commit-graph-chain")).size(), 2u);
    check_graph("chain", true);
    repo.git({"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable", "--split=replace"});
    check_graph("no dates", false);
}

TEST(TimeOrderedWalk, EqualTimesKeepGitsDiscoveryOrder) {
    test::TempHome home;
    test::TestRepo repo;
    fast_import(repo, random_dag(90, 9, [](int i, std::mt19937& rng) {
                    long t = 1600000000L + (i / 3) * 10L; // three commits a second
                    if (rng() % 7 == 0) t -= 500;
                    return t;
                }));
    auto expected = git_order_by_time(repo);
    EXPECT_EQ(walk_all(repo.str()), expected);
    repo.git({"commit-graph", "write", "--reachable"});
    EXPECT_EQ(walk_all(repo.str()), expected);
}

TEST(GitHeadHistory, FirstPageAndEmptyRepositories) {
    test::TempHome home;
    test::TestRepo repo;
    EXPECT_TRUE(git_head_history(repo.str(), 10)->empty()); // unborn branch
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        repo.write("a.txt", std::to_string(i));
        ids.insert(ids.begin(), repo.commit("c" + std::to_string(i)));
    }
    auto page = git_head_history(repo.str(), 3);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*page)[i].oid, ids[i]);
    EXPECT_EQ((*page)[0].summary, "c4");
    EXPECT_EQ((*page)[0].parents, std::vector<std::string>{ids[1]});
    EXPECT_EQ(git_head_history(repo.str(), 50)->size(), 5u);

    auto missing = git_head_history((repo.path() / "nope").string(), 3);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::RepoNotFound);
}

TEST(GitLogEntries, FollowsThePathAsGivenThroughRenamesMergesAndDeletes) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("old.txt", "one\ntwo\nthree\nfour\nfive\n");
    std::string added = repo.commit("add old");
    repo.write("other.txt", "x\n");
    repo.commit("unrelated");
    repo.git({"mv", "old.txt", "new.txt"});
    std::string renamed = repo.commit("rename");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.write("new.txt", "one\ntwo\nthree\nfour\nfive\nsix\n");
    std::string side = repo.commit("side edit");
    repo.git({"checkout", "-q", "main"});
    repo.write("other.txt", "y\n");
    repo.commit("main edit");
    // Dated like TestRepo's own commits, so that time order is commit order.
    auto merged = test::git_in(repo.path(), {"merge", "-q", "--no-ff", "-m", "merge side", "side"},
                               {{"GIT_COMMITTER_DATE", "1700000006 +0000"}, {"GIT_AUTHOR_DATE", "1700000006 +0000"}});
    ASSERT_EQ(merged.code, 0) << merged.err;
    repo.commit("filler"); // keeps TestRepo's dates after the merge's
    repo.commit("more filler");
    repo.remove("new.txt");
    repo.commit("delete");

    auto h = git_log_entries(repo.str(), "new.txt", 0);
    ASSERT_TRUE(h) << h.error().display();
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& e : *h)
        got.emplace_back(e.commit.summary, e.change_kind);
    // The merge changed new.txt against its first parent: it is listed as a modification.
    std::vector<std::pair<std::string, std::string>> want = {
        {"delete", "deleted"}, {"merge side", "modified"}, {"side edit", "modified"}, {"rename", "renamed"}};
    EXPECT_EQ(got, want);
    ASSERT_EQ(h->size(), 4u);
    EXPECT_EQ((*h)[3].old_path, std::optional<std::string>("old.txt"));
    EXPECT_EQ((*h)[3].commit.oid, renamed);
    EXPECT_EQ((*h)[0].old_path, std::nullopt);

    // The old name only sees the commits before the rename (and the rename itself).
    auto old = git_log_entries(repo.str(), "old.txt", 0);
    ASSERT_TRUE(old);
    ASSERT_EQ(old->size(), 2u);
    EXPECT_EQ((*old)[0].commit.oid, renamed);
    EXPECT_EQ((*old)[1].commit.oid, added);
    EXPECT_EQ((*old)[1].change_kind, "added");

    EXPECT_EQ(git_log_entries(repo.str(), "new.txt", 2)->size(), 2u);
    // Backslashes separate components too.
    repo.write("dir/sub/f.txt", "f\n");
    repo.commit("nested");
    EXPECT_EQ(git_log_entries(repo.str(), "dir\\sub\\f.txt", 0)->size(), 1u);
}

TEST(GitLogEntries, DefaultLimitEmptyHistoryAndNonUtf8Paths) {
    test::TempHome home;
    test::TestRepo repo;
    EXPECT_TRUE(git_log_entries(repo.str(), "a.txt", 0)->empty());

    std::ostringstream s;
    for (int i = 1; i <= 205; ++i)
        s << "commit refs/heads/main\nmark :" << i << "\ncommitter C <c@example.com> " << 1600000000 + i
          << " +0000\ndata 2\nc\n"
          << (i > 1 ? "from :" + std::to_string(i - 1) + "\n" : "") << "M 100644 inline a.txt\ndata "
          << std::to_string(i).size() << "\n"
          << i << "\nM 100644 inline caf\xe9.txt\ndata 1\nx\n\n";
    fast_import(repo, s.str());
    auto h = git_log_entries(repo.str(), "a.txt", 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->size(), 200u);
    EXPECT_EQ(git_log_entries(repo.str(), "a.txt", 1000)->size(), 205u);

    auto latin1 = git_log_entries(repo.str(), "caf\xe9.txt", 0);
    ASSERT_TRUE(latin1);
    ASSERT_EQ(latin1->size(), 1u);
    EXPECT_EQ((*latin1)[0].change_kind, "added");
}

TEST(GitLogEntries, DetachedHeadWalksFromTheDetachedCommit) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a.txt", "1");
    std::string first = repo.commit("one");
    repo.write("a.txt", "2");
    repo.commit("two");
    repo.git({"checkout", "-q", "--detach", first});
    auto h = git_log_entries(repo.str(), "a.txt", 0);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->size(), 1u);
    EXPECT_EQ((*h)[0].commit.oid, first);
}

} // namespace
} // namespace orv::git
