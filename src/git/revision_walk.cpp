#include "git/revision_walk.hpp"

#include <algorithm>
#include <list>
#include <queue>
#include <unordered_map>
#include <vector>

#include "core/log.hpp"
#include "git/commit_graph_file.hpp"

ORV_LOG_TARGET("orvane_lib::git::revision_walk")

namespace orv::git {

// libgit2's walk, rebuilt over CommitSource: the same list ordered by commit time (equal
// times first come, first served), handed out lazily when nothing is hidden and nothing is
// sorted; otherwise first limited to the commits not reachable from a hidden one, then sorted.
struct RevisionWalk::Own {
    struct Node {
        git_oid oid{};
        std::int64_t time = 0;
        std::vector<std::uint32_t> parents;
        bool parsed = false, seen = false, added = false, uninteresting = false;
        std::uint32_t in_degree = 0;
    };

    explicit Own(git_repository* repo) : commits(repo) {}

    CommitSource commits;
    std::vector<Node> nodes;
    std::unordered_map<git_oid, std::uint32_t, OidHash, OidEq> by_oid;
    std::vector<std::uint32_t> inputs; // pushed and hidden, in call order
    unsigned int sort = 0;
    bool limited = false, prepared = false;
    std::list<std::uint32_t> lazy;   // the unlimited walk's list, newest first
    std::vector<std::uint32_t> done; // the limited walk's answer
    std::size_t at = 0;

    std::uint32_t node(const git_oid& id) {
        auto [it, added] = by_oid.try_emplace(id, static_cast<std::uint32_t>(nodes.size()));
        if (added) {
            Node n;
            n.oid = id;
            nodes.push_back(std::move(n));
        }
        return it->second;
    }

    Result<void> parse(std::uint32_t i) {
        if (nodes[i].parsed) return {};
        CommitFacts facts;
        ORV_TRY(commits.read(nodes[i].oid, facts));
        std::vector<std::uint32_t> parents;
        for (const git_oid& p : facts.parents)
            parents.push_back(node(p));
        Node& n = nodes[i];
        n.time = facts.time;
        n.parents = std::move(parents);
        n.parsed = true;
        return {};
    }

    // Before the first entry that is older; after those of the same time.
    void insert_by_date(std::list<std::uint32_t>& list, std::uint32_t i) {
        auto it =
            std::find_if(list.begin(), list.end(), [&](std::uint32_t x) { return nodes[x].time < nodes[i].time; });
        list.insert(it, i);
    }

    void mark_parents_uninteresting(std::uint32_t i) {
        std::vector<std::uint32_t> stack(nodes[i].parents);
        while (!stack.empty()) {
            std::uint32_t x = stack.back();
            stack.pop_back();
            if (nodes[x].uninteresting) continue;
            nodes[x].uninteresting = true;
            stack.insert(stack.end(), nodes[x].parents.begin(), nodes[x].parents.end());
        }
    }

    Result<void> add_parents(std::uint32_t i, std::list<std::uint32_t>& list) {
        if (nodes[i].added) return {};
        nodes[i].added = true;
        const bool hidden = nodes[i].uninteresting;
        for (std::size_t k = 0; k < nodes[i].parents.size(); ++k) {
            std::uint32_t p = nodes[i].parents[k];
            if (hidden) {
                nodes[p].uninteresting = true;
                // What a hidden commit reaches only needs to be known as far as it can be read.
                if (auto r = parse(p); !r) {
                    lg().debug("hidden side of the walk ends early: {}", r.error().display());
                    continue;
                }
                mark_parents_uninteresting(p);
            } else {
                ORV_TRY(parse(p));
            }
            if (!nodes[p].seen) {
                nodes[p].seen = true;
                insert_by_date(list, p);
            }
        }
        return {};
    }

    // The commits reachable from the pushed ones and from no hidden one, in walk order.
    Result<std::vector<std::uint32_t>> limit(std::list<std::uint32_t> list) {
        std::vector<std::uint32_t> kept;
        while (!list.empty()) {
            std::uint32_t c = list.front();
            list.pop_front();
            ORV_TRY(add_parents(c, list));
            if (nodes[c].uninteresting) {
                if (std::none_of(list.begin(), list.end(), [&](std::uint32_t x) { return !nodes[x].uninteresting; }))
                    break;
                continue;
            }
            kept.push_back(c);
        }
        // A commit kept early can turn out to be reachable from a hidden one later.
        std::erase_if(kept, [&](std::uint32_t x) { return nodes[x].uninteresting; });
        return kept;
    }

    // Children before parents. Tips in walk order, then depth first; with GIT_SORT_TIME the
    // newest ready commit first.
    std::vector<std::uint32_t> topological(const std::vector<std::uint32_t>& list) {
        for (std::uint32_t i : list)
            nodes[i].in_degree = 1;
        for (std::uint32_t i : list)
            for (std::uint32_t p : nodes[i].parents)
                if (nodes[p].in_degree) ++nodes[p].in_degree;
        const bool by_time = (sort & GIT_SORT_TIME) != 0;
        using Ready = std::pair<std::int64_t, std::uint64_t>; // time, then the earlier insert first
        std::priority_queue<std::pair<Ready, std::uint32_t>> heap;
        std::vector<std::uint32_t> stack;
        std::uint64_t seq = 0;
        auto ready = [&](std::uint32_t i) {
            if (by_time)
                heap.push({{nodes[i].time, UINT64_MAX - seq++}, i});
            else
                stack.push_back(i);
        };
        for (std::uint32_t i : list)
            if (nodes[i].in_degree == 1) ready(i);
        std::reverse(stack.begin(), stack.end());
        std::vector<std::uint32_t> out;
        while (by_time ? !heap.empty() : !stack.empty()) {
            std::uint32_t i;
            if (by_time) {
                i = heap.top().second;
                heap.pop();
            } else {
                i = stack.back();
                stack.pop_back();
            }
            for (std::uint32_t p : nodes[i].parents)
                if (nodes[p].in_degree && --nodes[p].in_degree == 1) ready(p);
            nodes[i].in_degree = 0;
            out.push_back(i);
        }
        return out;
    }

    Result<void> prepare() {
        prepared = true;
        std::list<std::uint32_t> starts;
        for (std::uint32_t i : inputs) {
            ORV_TRY(parse(i));
            if (nodes[i].uninteresting) mark_parents_uninteresting(i);
            if (!nodes[i].seen) {
                nodes[i].seen = true;
                insert_by_date(starts, i);
            }
        }
        if (!limited) {
            lazy = std::move(starts);
            return {};
        }
        done = ORV_TRY(limit(std::move(starts)));
        if (sort & GIT_SORT_TOPOLOGICAL)
            done = topological(done);
        else if (sort & GIT_SORT_TIME)
            std::stable_sort(done.begin(), done.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return nodes[a].time > nodes[b].time; });
        if (sort & GIT_SORT_REVERSE) std::reverse(done.begin(), done.end());
        return {};
    }

    Result<std::optional<git_oid>> next() {
        if (!prepared) ORV_TRY(prepare());
        if (limited) {
            if (at == done.size()) return std::optional<git_oid>();
            return std::optional<git_oid>(nodes[done[at++]].oid);
        }
        if (lazy.empty()) return std::optional<git_oid>();
        std::uint32_t i = lazy.front();
        lazy.pop_front();
        ORV_TRY(add_parents(i, lazy));
        return std::optional<git_oid>(nodes[i].oid);
    }
};

RevisionWalk::RevisionWalk(git_repository* repo, Revwalk walk) : shallow_(repo), libgit2_(std::move(walk)) {
    if (shallow_.any()) own_ = std::make_unique<Own>(repo);
}
RevisionWalk::~RevisionWalk() = default;
RevisionWalk::RevisionWalk(RevisionWalk&&) noexcept = default;
RevisionWalk& RevisionWalk::operator=(RevisionWalk&&) noexcept = default;

Result<RevisionWalk> RevisionWalk::create(git_repository* repo) {
    git_revwalk* raw = nullptr;
    ORV_TRY(check(git_revwalk_new(&raw, repo)));
    return RevisionWalk(repo, Revwalk(raw));
}

Result<void> RevisionWalk::push(const git_oid& id) {
    if (!own_) return check(git_revwalk_push(libgit2_.get(), &id));
    std::uint32_t i = own_->node(id);
    ORV_TRY(own_->parse(i));
    own_->inputs.push_back(i);
    return {};
}

Result<void> RevisionWalk::hide(const git_oid& id) {
    if (!own_) return check(git_revwalk_hide(libgit2_.get(), &id));
    std::uint32_t i = own_->node(id);
    ORV_TRY(own_->parse(i));
    own_->nodes[i].uninteresting = true;
    own_->inputs.push_back(i);
    own_->limited = true;
    return {};
}

Result<void> RevisionWalk::sorting(unsigned int mode) {
    if (!own_) return check(git_revwalk_sorting(libgit2_.get(), mode));
    own_->sort = mode;
    if (mode != GIT_SORT_NONE) own_->limited = true;
    return {};
}

Result<std::optional<git_oid>> RevisionWalk::next() {
    if (own_) return own_->next();
    git_oid id;
    int rc = git_revwalk_next(&id, libgit2_.get());
    if (rc == GIT_ITEROVER) return std::optional<git_oid>();
    ORV_TRY(check(rc));
    return std::optional<git_oid>(id);
}

namespace {

Result<std::size_t> count_only_in(git_repository* repo, const git_oid& from, const git_oid& not_from) {
    auto walk = ORV_TRY(RevisionWalk::create(repo));
    ORV_TRY(walk.push(from));
    ORV_TRY(walk.hide(not_from));
    std::size_t n = 0;
    while (ORV_TRY(walk.next()))
        ++n;
    return n;
}

} // namespace

Result<std::pair<std::size_t, std::size_t>> ahead_behind(git_repository* repo, const git_oid& local,
                                                         const git_oid& upstream) {
    if (!ShallowCommits(repo).any()) {
        std::size_t ahead = 0, behind = 0;
        ORV_TRY(check(git_graph_ahead_behind(&ahead, &behind, repo, &local, &upstream)));
        return std::pair(ahead, behind);
    }
    // Past the boundary nothing is known: what each side reaches up to it is what git counts.
    std::size_t ahead = ORV_TRY(count_only_in(repo, local, upstream));
    std::size_t behind = ORV_TRY(count_only_in(repo, upstream, local));
    return std::pair(ahead, behind);
}

} // namespace orv::git
