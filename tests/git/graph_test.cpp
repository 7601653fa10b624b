#include "git/graph.hpp"

#include <gtest/gtest.h>

#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using test::TestRepo;

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Builds history with `git commit-tree`: chosen authors, author times and parents; committer
// times rise with every commit so that the walk order is the creation order reversed.
class History {
public:
    explicit History(TestRepo& repo) : repo_(repo) {
        repo_.write("src/deep/x.txt", "x\n");
        repo_.write("src/y.txt", "y\n");
        repo_.write("z.txt", "z\n");
        repo_.git({"add", "-A"});
        tree_ = trimmed(repo_.git({"write-tree"}));
    }
    std::string commit(const std::string& author, std::int64_t author_time, const std::vector<std::string>& parents,
                       const std::string& message = "msg") {
        std::vector<std::string> args = {"commit-tree", tree_, "-m", message};
        for (const auto& p : parents)
            args.insert(args.end(), {"-p", p});
        const std::string cdate = std::to_string(1600000000 + ++n_) + " +0000";
        auto r = test::git_in(repo_.path(), args,
                              {{"GIT_AUTHOR_NAME", author},
                               {"GIT_AUTHOR_DATE", "@" + std::to_string(author_time) + " +0000"},
                               {"GIT_COMMITTER_DATE", cdate}});
        EXPECT_EQ(r.code, 0) << r.err;
        auto id = trimmed(r.out);
        repo_.git({"update-ref", "refs/heads/main", id});
        return id;
    }
    // A commit object written byte for byte, for author names git itself would re-encode.
    std::string raw_commit(const std::string& author, std::int64_t author_time, const std::string& parent,
                           const std::string& message) {
        const std::string when = std::to_string(author_time) + " +0000";
        auto file = repo_.path() / ".git" / ("raw-commit-" + std::to_string(++n_));
        test::write_file(file, "tree " + tree_ + "\nparent " + parent + "\nauthor " + author + " <a@example.com> " +
                                   when + "\ncommitter C <c@example.com> " + std::to_string(1600000000 + n_) +
                                   " +0000\n\n" + message + "\n");
        auto id = trimmed(repo_.git({"hash-object", "--literally", "-t", "commit", "-w", file.string()}));
        repo_.git({"update-ref", "refs/heads/main", id});
        return id;
    }
    // A straight line of commits with these author times, oldest first.
    std::vector<std::string> chain(const std::vector<std::int64_t>& times, const std::string& author = "Ann") {
        std::vector<std::string> ids;
        for (auto t : times)
            ids.push_back(
                commit(author, t, ids.empty() ? std::vector<std::string>{} : std::vector<std::string>{ids.back()}));
        return ids;
    }

private:
    TestRepo& repo_;
    std::string tree_;
    int n_ = 0;
};

TEST(GitGraphReaders, EmptyRepositoryGivesEmptyResults) {
    test::TempHome home;
    TestRepo repo;
    auto g = git_commit_graph_3d(repo.str(), 100);
    ASSERT_TRUE(g) << g.error().display();
    EXPECT_TRUE(g->nodes.empty());
    EXPECT_EQ(g->lane_count, 0u);
    auto s = git_lane_swimlanes(repo.str(), 100);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->commits.empty());
    EXPECT_EQ(s->first_ts, 0);
    EXPECT_EQ(s->last_ts, 0);
    auto t = git_time_lapse(repo.str(), 4);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->frames.empty());
    EXPECT_EQ(t->first_commit_ts, 0);
    EXPECT_EQ(t->last_commit_ts, 0);

    auto missing = git_commit_graph_3d((repo.path() / "nope").string(), 10);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::RepoNotFound);
}

TEST(GitCommitGraph3d, LanesByFirstMetAuthorAndMergeEdges) {
    test::TempHome home;
    TestRepo repo;
    History h(repo);
    auto root = h.commit("Ann", 100, {});
    auto side = h.commit("Bob", 200, {root});
    auto main2 = h.commit("Ann", 300, {root});
    auto merge = h.commit("Bob", 400, {main2, side}, "merge side");
    auto top = h.raw_commit("Cy\xff", 500, merge, "top");

    auto g = git_commit_graph_3d(repo.str(), 100);
    ASSERT_TRUE(g) << g.error().display();
    ASSERT_EQ(g->nodes.size(), 5u);
    EXPECT_EQ(g->author_lanes, (std::vector<std::string>{"unknown", "Bob", "Ann"}));
    EXPECT_EQ(g->lane_count, 3u);

    const auto& n0 = g->nodes[0];
    EXPECT_EQ(n0.oid, top);
    EXPECT_EQ(n0.short_oid, top.substr(0, 7));
    EXPECT_EQ(n0.message, "top");
    EXPECT_EQ(n0.when, 500);
    EXPECT_EQ(n0.lane, 0u);
    const auto& n1 = g->nodes[1];
    EXPECT_EQ(n1.oid, merge);
    EXPECT_FLOAT_EQ(n1.x, 1.4f);
    EXPECT_FLOAT_EQ(n1.y, -0.6f);
    EXPECT_FLOAT_EQ(n1.z, 0.8f);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_FLOAT_EQ(g->nodes[i].z, 0.0f);
    EXPECT_FLOAT_EQ(g->nodes[4].y, 4 * -0.6f);

    ASSERT_EQ(g->edges.size(), 5u);
    EXPECT_EQ(codec::encode(g->edges[0]), codec::encode(GraphEdge{top, merge, false}));
    EXPECT_EQ(codec::encode(g->edges[1]), codec::encode(GraphEdge{merge, main2, true}));
    EXPECT_EQ(codec::encode(g->edges[2]), codec::encode(GraphEdge{merge, side, true}));

    auto two = git_commit_graph_3d(repo.str(), 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->nodes.size(), 2u);
    auto none = git_commit_graph_3d(repo.str(), 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->nodes.empty());
}

TEST(GitLaneSwimlanes, AlternatingAuthorsAndTimeRange) {
    test::TempHome home;
    TestRepo repo;
    History h(repo);
    auto a = h.commit("Ann", 300, {});
    auto b = h.commit("Bob", 100, {a});
    h.commit("Ann", 250, {b});

    auto s = git_lane_swimlanes(repo.str(), 10);
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(s->authors, (std::vector<std::string>{"Ann", "Bob"})); // the newest commit's author first
    ASSERT_EQ(s->commits.size(), 3u);
    EXPECT_EQ(s->commits[0].lane, 0u);
    EXPECT_EQ(s->commits[1].lane, 1u);
    EXPECT_EQ(s->commits[2].lane, 0u);
    EXPECT_EQ(s->first_ts, 100);
    EXPECT_EQ(s->last_ts, 300);
}

TEST(GitTimeLapse, FramesOverHistory) {
    test::TempHome home;
    struct Case {
        std::vector<std::int64_t> times; // author times, oldest first
        std::uint32_t frames;
        std::vector<std::int64_t> ts;
        std::vector<std::uint32_t> to_date;
    } cases[] = {
        // All at one moment: span 1.
        {{1000, 1000, 1000}, 3, {1000, 1000, 1001}, {3, 3, 3}},
        // A later commit early in the list hides the ones behind it.
        {{100, 400, 200, 300}, 2, {200, 300}, {1, 1}},
        {{100, 200}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        TestRepo repo;
        History h(repo);
        h.chain(c.times);
        auto t = git_time_lapse(repo.str(), c.frames);
        ASSERT_TRUE(t) << t.error().display();
        EXPECT_EQ(t->first_commit_ts, c.times.front());
        EXPECT_EQ(t->last_commit_ts, c.times.back());
        ASSERT_EQ(t->frames.size(), c.frames);
        for (std::size_t i = 0; i < c.frames; ++i) {
            EXPECT_EQ(t->frames[i].ts, c.ts[i]);
            EXPECT_EQ(t->frames[i].commits_to_date, c.to_date[i]);
            EXPECT_EQ(t->frames[i].files_in_tree, 3u);
        }
    }
}

TEST(GitTimeLapse, LastFrameCoversEveryCommitAndCountsAuthors) {
    test::TempHome home;
    TestRepo repo;
    History h(repo);
    std::string prev;
    for (int i = 0; i < 100; ++i) {
        std::vector<std::string> parents;
        if (!prev.empty()) parents.push_back(prev);
        prev = h.commit(i < 50 ? "Ann" : "Bob", 1709942400 + i * 3600, parents);
    }
    auto t = git_time_lapse(repo.str(), 4);
    ASSERT_TRUE(t) << t.error().display();
    ASSERT_EQ(t->frames.size(), 4u);
    EXPECT_EQ(t->frames[3].ts, t->last_commit_ts);
    EXPECT_EQ(t->frames[3].commits_to_date, 100u);
    EXPECT_EQ(t->frames[3].authors_seen, 2u);
    EXPECT_EQ(t->frames[0].authors_seen, 1u);
    EXPECT_EQ(t->frames[0].date, "2024-03-10");
}

TEST(GitRebaseTodo, EntriesOldestFirstAndFailures) {
    test::TempHome home;
    TestRepo repo;
    History h(repo);
    auto ids = h.chain({10, 20, 30, 40});

    auto todo = git_rebase_todo(repo.str(), ids[1]);
    ASSERT_TRUE(todo) << todo.error().display();
    EXPECT_EQ(todo->base, ids[1]);
    ASSERT_EQ(todo->entries.size(), 2u);
    EXPECT_EQ(codec::encode(todo->entries[0]),
              codec::encode(RebaseTodoEntry{"pick", ids[2], ids[2].substr(0, 7), "msg", "Ann"}));
    EXPECT_EQ(todo->entries[1].oid, ids[3]);

    // A base that is no commit hides nothing.
    auto tree = git_rebase_todo(repo.str(), "HEAD^{tree}");
    ASSERT_TRUE(tree) << tree.error().display();
    EXPECT_EQ(tree->entries.size(), 4u);
    EXPECT_EQ(tree->base, trimmed(repo.git({"rev-parse", "HEAD^{tree}"})));

    auto bad = git_rebase_todo(repo.str(), "nope");
    ASSERT_FALSE(bad);
    EXPECT_TRUE(text::starts_with(bad.error().display(), "invalid argument: cannot resolve base 'nope': "))
        << bad.error().display();

    repo.git({"symbolic-ref", "HEAD", "refs/heads/unborn"});
    auto unborn = git_rebase_todo(repo.str(), ids[0]);
    ASSERT_FALSE(unborn);
    EXPECT_TRUE(text::starts_with(unborn.error().display(), "invalid argument: no HEAD: ")) << unborn.error().display();
}

} // namespace
} // namespace orv::git
