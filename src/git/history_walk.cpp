#include "git/history_walk.hpp"

#include <algorithm>
#include <cstring>
#include <queue>
#include <unordered_map>
#include <vector>

#include "git/commit_graph_file.hpp"
#include "git/git.hpp"
#include "git/shallow.hpp"

namespace orv::git {
namespace {

constexpr std::uint32_t kNoGraphPos = UINT32_MAX;

} // namespace

struct TimeOrderedWalk::Impl {
    struct Node {
        git_oid oid;
        std::int64_t time = 0;
        std::int64_t bound = 0; // no commit reachable from this one has a later time
        std::uint32_t graph_pos = kNoGraphPos;
        std::uint32_t parents_at = 0, parents_n = 0; // into parent_pool
        std::uint64_t order = 0;                     // position in discovery order
        bool parsed = false, bounded = false, visiting = false, seen = false, popped = false;
    };
    // Discovery queue: newest first, equal times first come first served (git's order).
    struct Queued {
        std::int64_t time;
        std::uint64_t seq;
        std::uint32_t node;
        bool operator<(const Queued& o) const { return time != o.time ? time < o.time : seq > o.seq; }
    };
    struct Bound {
        std::int64_t bound;
        std::uint32_t node;
        bool operator<(const Bound& o) const { return bound < o.bound; }
    };

    git_repository* repo;
    ShallowCommits shallow;
    std::unique_ptr<CommitGraphFile> graph;
    std::vector<Node> nodes;
    std::vector<std::uint32_t> parent_pool;
    std::unordered_map<git_oid, std::uint32_t, OidHash, OidEq> by_oid;
    std::priority_queue<Queued> queue; // found, not yet taken
    std::priority_queue<Bound> bounds; // the same commits by bound (stale entries skipped)
    std::priority_queue<Queued> ready; // taken, waiting until nothing newer can come
    std::uint64_t seq = 0, order = 0;
    std::optional<AppError> pending_error;
    std::vector<std::uint32_t> scratch;

    Impl(git_repository* r, const git_oid& start) : repo(r), shallow(r) {
        graph = open_commit_graph(repo);
        std::uint32_t s = node_for(start, kNoGraphPos);
        if (auto r2 = ensure_bound(s); !r2) {
            pending_error = r2.error();
            return;
        }
        nodes[s].seen = true;
        enqueue(s);
    }

    std::uint32_t node_for(const git_oid& oid, std::uint32_t graph_pos) {
        auto [it, added] = by_oid.try_emplace(oid, static_cast<std::uint32_t>(nodes.size()));
        if (added) {
            Node n;
            n.oid = oid;
            n.graph_pos = graph_pos;
            nodes.push_back(n);
        }
        return it->second;
    }

    Result<void> parse(std::uint32_t i) {
        if (nodes[i].parsed) return {};
        std::uint32_t pos = nodes[i].graph_pos;
        if (pos == kNoGraphPos && graph) pos = graph->find(nodes[i].oid).value_or(kNoGraphPos);
        if (pos != kNoGraphPos && graph->parents(pos, scratch)) {
            std::int64_t time = graph->commit_time(pos);
            std::optional<std::uint64_t> cd = graph->corrected_date(pos);
            std::uint32_t at = static_cast<std::uint32_t>(parent_pool.size());
            for (std::uint32_t p : scratch)
                parent_pool.push_back(node_for(graph->oid(p), p));
            Node& n = nodes[i];
            n.time = time;
            n.parents_at = at;
            n.parents_n = static_cast<std::uint32_t>(scratch.size());
            if (cd) {
                n.bound = static_cast<std::int64_t>(*cd);
                n.bounded = true;
            }
            n.parsed = true;
            return {};
        }
        git_commit* raw = nullptr;
        ORV_TRY(check(git_commit_lookup(&raw, repo, &nodes[i].oid)));
        Commit c(raw);
        std::uint32_t at = static_cast<std::uint32_t>(parent_pool.size());
        // History ends at a shallow clone's boundary.
        for (const git_oid& p : shallow.parents(c.get()))
            parent_pool.push_back(node_for(p, kNoGraphPos));
        auto count = static_cast<std::uint32_t>(parent_pool.size() - at);
        Node& n = nodes[i];
        n.time = static_cast<std::int64_t>(git_commit_time(c.get()));
        n.parents_at = at;
        n.parents_n = count;
        n.parsed = true;
        return {};
    }

    // Makes nodes[i].bound known: from the graph, or as the corrected date computed over the
    // commit's ancestors (depth first, without recursion: histories are deep).
    Result<void> ensure_bound(std::uint32_t start) {
        if (nodes[start].bounded) return {};
        std::vector<std::uint32_t> stack{start};
        while (!stack.empty()) {
            std::uint32_t x = stack.back();
            if (nodes[x].bounded) {
                stack.pop_back();
                continue;
            }
            ORV_TRY(parse(x));
            if (nodes[x].bounded) {
                stack.pop_back();
                continue;
            }
            nodes[x].visiting = true;
            bool ready_now = true;
            std::int64_t b = nodes[x].time;
            for (std::uint32_t k = 0; k < nodes[x].parents_n; ++k) {
                std::uint32_t p = parent_pool[nodes[x].parents_at + k];
                if (nodes[p].bounded) {
                    b = std::max(b, nodes[p].bound + 1);
                } else {
                    if (nodes[p].visiting) return fail(AppError::git("commit history contains a cycle"));
                    stack.push_back(p);
                    ready_now = false;
                }
            }
            if (ready_now) {
                nodes[x].bound = b;
                nodes[x].bounded = true;
                nodes[x].visiting = false;
                stack.pop_back();
            }
        }
        return {};
    }

    void enqueue(std::uint32_t i) {
        queue.push({nodes[i].time, seq++, i});
        bounds.push({nodes[i].bound, i});
    }

    Result<std::optional<git_oid>> next() {
        if (pending_error) return fail(*pending_error);
        for (;;) {
            while (!bounds.empty() && nodes[bounds.top().node].popped)
                bounds.pop();
            if (!ready.empty() && (bounds.empty() || ready.top().time >= bounds.top().bound)) {
                std::uint32_t i = ready.top().node;
                ready.pop();
                return nodes[i].oid;
            }
            if (queue.empty()) return std::nullopt;
            std::uint32_t i = queue.top().node;
            queue.pop();
            nodes[i].popped = true;
            nodes[i].order = order++;
            for (std::uint32_t k = 0; k < nodes[i].parents_n; ++k) {
                std::uint32_t p = parent_pool[nodes[i].parents_at + k];
                if (auto r = ensure_bound(p); !r) {
                    pending_error = r.error();
                    return fail(r.error());
                }
                if (!nodes[p].seen) {
                    nodes[p].seen = true;
                    enqueue(p);
                }
            }
            // Among equal times the order of discovery decides.
            ready.push({nodes[i].time, nodes[i].order, i});
        }
    }
};

TimeOrderedWalk::TimeOrderedWalk(git_repository* repo, const git_oid& start)
    : impl_(std::make_unique<Impl>(repo, start)) {}
TimeOrderedWalk::~TimeOrderedWalk() = default;
TimeOrderedWalk::TimeOrderedWalk(TimeOrderedWalk&&) noexcept = default;
TimeOrderedWalk& TimeOrderedWalk::operator=(TimeOrderedWalk&&) noexcept = default;

Result<std::optional<git_oid>> TimeOrderedWalk::next() { return impl_->next(); }

int head_commit_id(git_repository* repo, git_oid* out) { return git_reference_name_to_id(out, repo, "HEAD"); }

} // namespace orv::git
