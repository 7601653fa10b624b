// History readers on shallow clones, held against git on the same clone.
#include <gtest/gtest.h>

#include <sstream>

#include "core/text.hpp"
#include "git/blame.hpp"
#include "git/branches.hpp"
#include "git/diff.hpp"
#include "git/git.hpp"
#include "git/graph.hpp"
#include "git/history.hpp"
#include "git/history_walk.hpp"
#include "git/log_search.hpp"
#include "git/revision_walk.hpp"
#include "git/summary.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// main: c1 - c2 - c3 - c5 - merge, with the side commit c4 forked from c3 and merged back.
// Cloned two deep, the clone holds merge, c5 and c4; c5 and c4 are the boundary.
struct ShallowHistory {
    test::TestRepo source;
    test::TestRepo clone;
    std::string c5, c4;

    static test::TestRepo& built(test::TestRepo& r) {
        r.write("f.txt", "1\n");
        r.write("old.txt", "old\n");
        r.commit("c1");
        r.write("f.txt", "1\n2\n");
        r.commit("c2");
        r.write("f.txt", "1\n2\n3\n");
        r.commit("c3");
        r.git({"checkout", "-q", "-b", "side"});
        r.write("s.txt", "side\n");
        r.commit("c4");
        r.git({"checkout", "-q", "main"});
        r.write("f.txt", "1\n2\n3\n5\n");
        r.commit("c5");
        r.git({"-c", "core.hooksPath=/dev/null", "merge", "-q", "--no-ff", "-m", "merge", "side"});
        return r;
    }

    ShallowHistory() : clone(built(source), 2) {
        c5 = clone.git({"rev-parse", "HEAD^1"}).substr(0, 40);
        c4 = clone.git({"rev-parse", "HEAD^2"}).substr(0, 40);
    }
    std::vector<std::string> git_log(const std::string& format, const std::string& order = "--date-order") const {
        return lines_of(clone.git({"log", order, "--format=" + format, "HEAD"}));
    }
};

TEST(ShallowClone, WalksEndAtTheBoundaryInGitsOrder) {
    ShallowHistory h;
    ASSERT_EQ(h.git_log("%H").size(), 3u) << "the clone really is shallow";
    auto repo = git_open_repo(h.clone.str());
    ASSERT_TRUE(repo);
    git_oid head;
    ASSERT_EQ(head_commit_id(repo->get(), &head), 0);

    // The lazy walk of the log readers, and the sorted ones of the previews.
    const std::pair<unsigned, const char*> orders[] = {
        {0, "--date-order"}, {GIT_SORT_TIME, "--date-order"}, {GIT_SORT_TOPOLOGICAL, "--topo-order"}};
    for (auto [sort, order] : orders) {
        auto walk = RevisionWalk::create(repo->get());
        ASSERT_TRUE(walk);
        ASSERT_TRUE(walk->sorting(sort));
        ASSERT_TRUE(walk->push(head));
        std::vector<std::string> ids;
        for (;;) {
            auto id = walk->next();
            ASSERT_TRUE(id) << id.error().display();
            if (!*id) break;
            ids.push_back(oid_hex(**id));
        }
        EXPECT_EQ(ids, h.git_log("%H", order)) << order;
    }

    // Entries show the parents git shows: none at the boundary.
    auto history = git_head_history(h.clone.str(), 10);
    ASSERT_TRUE(history) << history.error().display();
    std::vector<std::string> got;
    for (const auto& e : *history)
        got.push_back(e.oid + " " + text::join(e.parents, " "));
    EXPECT_EQ(got, h.git_log("%H %P"));
}

TEST(ShallowClone, FileReadersTreatTheBoundaryAsARoot) {
    ShallowHistory h;
    // Blame gives the boundary every line older than it, as git blame does.
    auto blame = git_blame_file(h.clone.str(), "f.txt", std::nullopt);
    ASSERT_TRUE(blame) << blame.error().display();
    std::vector<std::string> ours, gits;
    for (const auto& l : *blame)
        ours.push_back(l.commit_oid);
    for (const auto& l : lines_of(h.clone.git({"blame", "--line-porcelain", "f.txt"})))
        if (l.size() > 40 && l[40] == ' ' && l.find_first_not_of("0123456789abcdef") == 40)
            gits.push_back(l.substr(0, 40));
    EXPECT_EQ(ours, gits);

    auto history = git_log_entries(h.clone.str(), "f.txt", 0);
    ASSERT_TRUE(history) << history.error().display();
    // Both boundary commits hold the file with nothing before them.
    ASSERT_EQ(history->size(), 3u);
    EXPECT_EQ(history->at(1).commit.oid + history->at(1).change_kind, h.c5 + "added");
    EXPECT_EQ(history->at(2).commit.oid + history->at(2).change_kind, h.c4 + "added");

    // A boundary commit shows every file as added (git show does too), so a search by path
    // finds it for a file it never touched.
    auto changes = git_commit_changes(h.clone.str(), h.c5);
    ASSERT_TRUE(changes);
    std::vector<std::string> added;
    for (const auto& c : *changes)
        if (c.status == "added") added.push_back(c.path);
    EXPECT_EQ(added, lines_of(h.clone.git({"show", "--name-only", "--format=", h.c5})));
    auto found = git_log_search(h.clone.str(), "old.txt", "file", 0);
    ASSERT_TRUE(found) << found.error().display();
    ASSERT_EQ(found->matched, 2u);
    EXPECT_FALSE(found->truncated);
}

TEST(ShallowClone, GraphReadersAndRebasePreviewsStopAtTheBoundary) {
    ShallowHistory h;
    auto graph = git_commit_graph_3d(h.clone.str(), 50);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->nodes.size(), 3u);
    EXPECT_EQ(graph->edges.size(), 2u) << "only the merge has parents in the clone";
    auto lanes = git_lane_swimlanes(h.clone.str(), 50);
    ASSERT_TRUE(lanes);
    EXPECT_EQ(lanes->commits.size(), 3u);
    auto lapse = git_time_lapse(h.clone.str(), 2);
    ASSERT_TRUE(lapse);
    EXPECT_EQ(lapse->frames.back().commits_to_date, 3u);

    // Based on the boundary commit c5: what git would rebase is the side commit and the merge.
    std::vector<std::string> gits = lines_of(h.clone.git({"rev-list", "--topo-order", "--reverse", h.c5 + "..HEAD"}));
    auto plan = git_rebase_plan(h.clone.str(), h.c5);
    ASSERT_TRUE(plan) << plan.error().display();
    std::vector<std::string> ours;
    for (const auto& c : *plan)
        ours.push_back(c.oid);
    EXPECT_EQ(ours, gits);
    auto todo = git_rebase_todo(h.clone.str(), h.c5);
    ASSERT_TRUE(todo);
    ASSERT_EQ(todo->entries.size(), 2u);
    EXPECT_EQ(todo->entries.back().message, "merge");
}

TEST(ShallowClone, AheadAndBehindCountUpToTheBoundary) {
    test::TestRepo source;
    source.write("a.txt", "a");
    source.commit("one");
    source.write("a.txt", "b");
    source.commit("two");
    test::TestRepo clone(source, 1);
    clone.write("b.txt", "b");
    clone.commit("local");

    auto summary = git_head_branch_and_remote(clone.str());
    ASSERT_TRUE(summary) << summary.error().display();
    EXPECT_EQ(summary->ahead, 1u);
    EXPECT_EQ(summary->behind, 0u);
    ASSERT_TRUE(summary->last_commit);
    EXPECT_EQ(summary->last_commit->parents.size(), 1u);
    auto branches = git_branch_lists(clone.str());
    ASSERT_TRUE(branches);
    ASSERT_FALSE(branches->local.empty());
    EXPECT_EQ(branches->local[0].ahead, 1u);
}

TEST(ShallowClone, ACommitGraphFromBeforeTheCutIsNotFollowed) {
    // A complete clone with a commit-graph, cut afterwards: the parents are still on disk and
    // in the graph, yet git's history ends at the new boundary.
    test::TestRepo source;
    for (const char* m : {"one", "two", "three"}) {
        source.write("f.txt", m);
        source.commit(m);
    }
    test::TestRepo clone(source, 10);
    clone.git({"commit-graph", "write", "--reachable"});
    clone.git({"fetch", "-q", "--depth", "1", "origin"});
    ASSERT_EQ(lines_of(clone.git({"log", "--format=%H"})).size(), 1u);

    auto history = git_log_entries(clone.str(), "f.txt", 0);
    ASSERT_TRUE(history) << history.error().display();
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->front().change_kind, "added");
    EXPECT_TRUE(history->front().commit.parents.empty());
}

} // namespace
} // namespace orv::git
