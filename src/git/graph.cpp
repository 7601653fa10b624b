#include "git/graph.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/dates.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/history_walk.hpp"
#include "git/revision_walk.hpp"

ORV_LOG_TARGET("orvane_lib::git::graph")

namespace orv::git {
namespace {

constexpr std::uint32_t kTimeLapseCommits = 50000;
constexpr std::uint32_t kTreeFileCap = 200000;
constexpr std::uint32_t kRebaseTodoCap = 500;

std::string utf8_or(const char* s, const char* fallback) {
    if (!s || !text::is_valid_utf8(s)) return fallback;
    return s;
}

struct AuthorOf {
    std::string name;
    std::int64_t when = 0;
};

AuthorOf author_of(const git_commit* c, const char* unnamed) {
    const git_signature* a = git_commit_author(c);
    if (!a) return {unnamed, 0};
    return {utf8_or(a->name, unnamed), static_cast<std::int64_t>(a->when.time)};
}

std::string summary_of(git_commit* c) { return utf8_or(git_commit_summary(c), ""); }

// HEAD's history, newest first; an unborn HEAD gives an empty walk.
Result<RevisionWalk> head_walk(git_repository* repo) {
    auto walk = ORV_TRY(RevisionWalk::create(repo));
    git_oid head;
    if (head_commit_id(repo, &head) == 0) (void)walk.push(head);
    return walk;
}

// Calls fn(position, commit) for the commits among the first `limit` walk positions. A commit
// that cannot be looked up uses its position up; a walk error does too when
// `errors_use_position`, and is otherwise skipped (a bounded number of times, so that a walk
// stuck on an error cannot spin).
template <class F>
void walk_positions(git_repository* repo, RevisionWalk& walk, std::uint32_t limit, bool errors_use_position, F&& fn) {
    std::uint32_t pos = 0, skipped = 0;
    while (pos < limit) {
        auto id = walk.next();
        if (id && !*id) break;
        if (!id) {
            lg().debug("graph walk passes over an error: {}", id.error().display());
            if (errors_use_position)
                ++pos;
            else if (++skipped > limit)
                break;
            continue;
        }
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo, &**id) == 0) {
            Commit c(raw);
            fn(pos, c.get());
        }
        ++pos;
    }
}

// Lanes in the order authors are first met, told apart by exact name.
class Lanes {
public:
    std::uint32_t of(const std::string& author) {
        auto [it, fresh] = index_.try_emplace(author, static_cast<std::uint32_t>(names_.size()));
        if (fresh) names_.push_back(author);
        return it->second;
    }
    std::vector<std::string> take() { return std::move(names_); }

private:
    std::unordered_map<std::string, std::uint32_t> index_;
    std::vector<std::string> names_;
};

int count_blob(const char*, const git_tree_entry* entry, void* payload) {
    auto& n = *static_cast<std::uint32_t*>(payload);
    if (git_tree_entry_type(entry) == GIT_OBJECT_BLOB && ++n >= kTreeFileCap) return -1;
    return 0;
}

// Files of the HEAD commit's tree at all levels, up to the cap; 0 when HEAD cannot be read.
std::uint32_t head_tree_files(std::string_view path) {
    auto repo = git_open_repo(path);
    if (!repo) return 0;
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo->get(), "HEAD^{tree}") < 0) return 0;
    Object tree(raw);
    std::uint32_t n = 0;
    (void)git_tree_walk(reinterpret_cast<const git_tree*>(tree.get()), GIT_TREEWALK_PRE, count_blob, &n);
    return std::min(n, kTreeFileCap);
}

} // namespace

Result<CommitGraph3d> git_commit_graph_3d(std::string_view path, std::uint32_t max_commits) {
    auto repo = ORV_TRY(git_open_repo(path));
    auto walk = ORV_TRY(head_walk(repo.get()));
    CommitGraph3d g;
    Lanes lanes;
    walk_positions(repo.get(), walk, max_commits, true, [&](std::uint32_t pos, git_commit* c) {
        auto author = author_of(c, "unknown");
        std::vector<git_oid> parent_ids = walk.shallow().parents(c);
        auto parents = static_cast<unsigned>(parent_ids.size());
        GraphNode n;
        n.oid = oid_hex(*git_commit_id(c));
        n.short_oid = n.oid.substr(0, 7);
        n.message = summary_of(c);
        n.lane = lanes.of(author.name);
        n.author = std::move(author.name);
        n.when = author.when;
        n.x = static_cast<float>(n.lane) * 1.4f;
        n.y = static_cast<float>(pos) * -0.6f;
        n.z = parents > 1 ? 0.8f : 0.0f;
        for (const git_oid& p : parent_ids)
            g.edges.push_back({n.oid, oid_hex(p), parents > 1});
        g.nodes.push_back(std::move(n));
    });
    g.author_lanes = lanes.take();
    g.lane_count = static_cast<std::uint32_t>(g.author_lanes.size());
    return g;
}

Result<Swimlanes> git_lane_swimlanes(std::string_view path, std::uint32_t max_commits) {
    auto repo = ORV_TRY(git_open_repo(path));
    auto walk = ORV_TRY(head_walk(repo.get()));
    Swimlanes s;
    Lanes lanes;
    walk_positions(repo.get(), walk, max_commits, true, [&](std::uint32_t, git_commit* c) {
        auto author = author_of(c, "unknown");
        SwimlaneCommit sc;
        sc.oid = oid_hex(*git_commit_id(c));
        sc.short_oid = sc.oid.substr(0, 7);
        sc.lane = lanes.of(author.name);
        sc.author = std::move(author.name);
        sc.when = author.when;
        sc.message = summary_of(c);
        sc.is_merge = walk.shallow().parent_count(c) > 1;
        if (s.commits.empty()) s.first_ts = s.last_ts = sc.when;
        s.first_ts = std::min(s.first_ts, sc.when);
        s.last_ts = std::max(s.last_ts, sc.when);
        s.commits.push_back(std::move(sc));
    });
    s.authors = lanes.take();
    return s;
}

Result<TimeLapse> git_time_lapse(std::string_view path, std::uint32_t frame_count) {
    std::vector<AuthorOf> commits;
    {
        auto repo = ORV_TRY(git_open_repo(path));
        auto walk = ORV_TRY(head_walk(repo.get()));
        walk_positions(repo.get(), walk, kTimeLapseCommits, false,
                       [&](std::uint32_t, git_commit* c) { commits.push_back(author_of(c, "")); });
    }
    TimeLapse out;
    if (commits.empty()) return out;
    std::reverse(commits.begin(), commits.end());
    const std::int64_t first = commits.front().when, last = commits.back().when;
    const std::int64_t span = last - first < 2 ? 1 : last - first;
    out.first_commit_ts = first;
    out.last_commit_ts = last;
    if (frame_count == 0) return out;

    // Every frame describes today's tree, so it is counted once.
    const std::uint32_t files = head_tree_files(path);
    // Frame moments only grow, so each frame's scan (up to the first commit later than the
    // moment) continues where the previous one stopped.
    std::size_t scanned = 0;
    std::unordered_set<std::string> authors;
    out.frames.reserve(frame_count);
    for (std::uint32_t t = 1; t <= frame_count; ++t) {
        const auto ts = static_cast<std::int64_t>(first + static_cast<__int128>(t) * span / frame_count);
        while (scanned < commits.size() && commits[scanned].when <= ts)
            authors.insert(commits[scanned++].name);
        out.frames.push_back({ts, dates::iso_day(dates::from_unix_secs(ts)), static_cast<std::uint32_t>(scanned),
                              static_cast<std::uint32_t>(authors.size()), files});
    }
    return out;
}

Result<RebaseTodo> git_rebase_todo(std::string_view path, std::string_view base) {
    auto repo = ORV_TRY(git_open_repo(path));
    const std::string b(base);
    git_object* base_raw = nullptr;
    if (int rc = git_revparse_single(&base_raw, repo.get(), b.c_str()); rc < 0)
        return fail(AppError::invalid("cannot resolve base '" + b + "': " + error_from(rc).payload()));
    Object base_obj(base_raw);
    RebaseTodo todo;
    todo.base = oid_hex(*git_object_id(base_obj.get()));

    git_reference* head_raw = nullptr;
    if (int rc = git_repository_head(&head_raw, repo.get()); rc < 0)
        return fail(AppError::invalid("no HEAD: " + error_from(rc).payload()));
    Reference head(head_raw);
    const git_oid* head_id = git_reference_target(head.get());
    if (!head_id) return fail(AppError::invalid("HEAD has no target"));

    auto walk = ORV_TRY(RevisionWalk::create(repo.get()));
    ORV_TRY(walk.push(*head_id));
    // A base that is no commit hides nothing: the preview then runs to the root commits.
    if (auto hidden = walk.hide(*git_object_id(base_obj.get())); !hidden)
        lg().debug("rebase preview base hides nothing: {}", hidden.error().display());
    ORV_TRY(walk.sorting(GIT_SORT_TIME | GIT_SORT_REVERSE));

    walk_positions(repo.get(), walk, kRebaseTodoCap, false, [&](std::uint32_t, git_commit* c) {
        std::string oid = oid_hex(*git_commit_id(c));
        std::string short_oid = oid.substr(0, 7);
        todo.entries.push_back({"pick", std::move(oid), std::move(short_oid), summary_of(c), author_of(c, "").name});
    });
    return todo;
}

} // namespace orv::git
