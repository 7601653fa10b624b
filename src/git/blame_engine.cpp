#include "git/blame_engine.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <queue>
#include <unordered_map>

#include "git/commit_graph_file.hpp"
#include "git/git.hpp"

namespace orv::git {
namespace {

// A run of lines: `lno` in the blamed file, `s_lno` in the suspect's version of it.
struct Entry {
    std::size_t lno = 0, s_lno = 0, n = 0;
};

// One file at one commit that lines are suspected to come from.
struct Origin {
    git_oid commit{};
    std::uint32_t path = 0;     // index into the engine's paths
    std::vector<git_oid> trail; // ids of the root tree, the folders on the path, the blob
    std::int64_t time = 0;
    std::vector<Entry> entries; // lines waiting to be passed on or taken
    bool queued = false;
    const git_oid& blob() const { return trail.back(); }
};

struct Key {
    git_oid commit;
    std::uint32_t path;
    bool operator==(const Key& o) const { return path == o.path && git_oid_equal(&commit, &o.commit); }
};
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h;
        std::memcpy(&h, k.commit.id, sizeof h);
        return h ^ k.path;
    }
};

struct Hunk {
    std::size_t old_start, old_lines, new_start, new_lines; // 0-based starts
};

std::vector<std::string_view> path_parts(std::string_view p) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= p.size(); ++i)
        if (i == p.size() || p[i] == '/') {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// libgit2 and git count an unterminated last line as a line.
std::size_t count_lines(std::string_view s) {
    std::size_t n = static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
    return n + (!s.empty() && s.back() != '\n' ? 1 : 0);
}

// Drops a common tail in 1 KiB blocks, then gives back up to a line start, exactly as the
// blame diff of libgit2 and git does before diffing: it shapes which equal lines match.
void trim_common_tail(std::string_view& a, std::string_view& b) {
    constexpr std::size_t blk = 1024;
    std::size_t trimmed = 0, recovered = 0;
    const char* ap = a.data() + a.size();
    const char* bp = b.data() + b.size();
    std::size_t smaller = std::min(a.size(), b.size());
    while (blk + trimmed <= smaller && std::memcmp(ap - blk, bp - blk, blk) == 0) {
        trimmed += blk;
        ap -= blk;
        bp -= blk;
    }
    while (recovered < trimmed)
        if (ap[recovered++] == '\n') break;
    a = a.substr(0, a.size() - (trimmed - recovered));
    b = b.substr(0, b.size() - (trimmed - recovered));
}

int collect_hunk(const git_diff_delta*, const git_diff_hunk* h, void* payload) {
    auto* out = static_cast<std::vector<Hunk>*>(payload);
    auto start0 = [](int start, int lines) { return static_cast<std::size_t>(lines ? start - 1 : start); };
    out->push_back({start0(h->old_start, h->old_lines), static_cast<std::size_t>(h->old_lines),
                    start0(h->new_start, h->new_lines), static_cast<std::size_t>(h->new_lines)});
    return 0;
}

class Engine {
public:
    Engine(git_repository* repo, std::size_t lines) : repo_(repo), commits_(repo), line_commit_(lines) {}

    Result<std::vector<git_oid>> run(const git_oid& newest, const std::string& path, const git_oid& blob) {
        CommitFacts facts;
        ORV_TRY(commits_.read(newest, facts));
        std::vector<git_oid> trail;
        if (trail_of(facts.tree, path_id(path), nullptr, trail) != Found::Blob || !git_oid_equal(&trail.back(), &blob))
            return fail(AppError::git("the blamed file could not be read at its commit"));
        std::size_t first = origin_for(newest, path_id(path), trail, facts.time);
        origins_[first].entries.push_back({0, 0, line_commit_.size()});
        enqueue(first);
        std::vector<Entry> e;
        while (!queue_.empty()) {
            std::size_t x = queue_.top().origin;
            queue_.pop();
            e.swap(origins_[x].entries);
            origins_[x].entries.clear();
            if (!e.empty()) ORV_TRY(pass_blame(x, e));
            e.clear();
            // Lines that reach this origin later (through another child) make a new one.
            release(x);
        }
        return std::move(line_commit_);
    }

private:
    enum class Found { Blob, Missing, Unreadable };
    struct Queued {
        std::int64_t time;
        std::uint64_t seq;
        std::size_t origin;
        bool operator<(const Queued& o) const { return time != o.time ? time < o.time : seq > o.seq; }
    };

    // The ids along `path` under the tree `root`. From the first level where the tree id equals
    // the one in `known` (the child's trail), the rest is the same and is not read again.
    Found trail_of(const git_oid& root, std::uint32_t path, const std::vector<git_oid>* known,
                   std::vector<git_oid>& out) {
        out.clear();
        const std::vector<std::string>& parts = parts_of(path);
        git_oid cur = root;
        for (std::size_t d = 0; d < parts.size(); ++d) {
            if (known && known->size() == parts.size() + 1 && git_oid_equal(&cur, &(*known)[d])) {
                out.insert(out.end(), known->begin() + static_cast<std::ptrdiff_t>(d), known->end());
                return Found::Blob;
            }
            out.push_back(cur);
            git_tree* raw = nullptr;
            if (git_tree_lookup(&raw, repo_, &cur) != 0) return Found::Unreadable;
            Tree tree(raw);
            const git_tree_entry* e = git_tree_entry_byname(tree.get(), parts[d].c_str());
            if (!e) return Found::Missing;
            bool last = d + 1 == parts.size();
            git_object_t type = git_tree_entry_type(e);
            if (type != (last ? GIT_OBJECT_BLOB : GIT_OBJECT_TREE)) return Found::Missing;
            cur = *git_tree_entry_id(e);
            if (last) out.push_back(cur);
        }
        return Found::Blob;
    }

    std::uint32_t path_id(const std::string& path) {
        auto [it, added] = path_ids_.try_emplace(path, static_cast<std::uint32_t>(paths_.size()));
        if (added) paths_.push_back(path);
        return it->second;
    }

    // The origin of (commit, path), made when it is not waiting already. Taken origins are
    // dropped and their slots reused, so the tables hold about one origin per open line of
    // history instead of one per commit walked.
    std::size_t origin_for(const git_oid& commit, std::uint32_t path, const std::vector<git_oid>& trail,
                           std::int64_t time) {
        auto [it, added] = by_key_.try_emplace(Key{commit, path}, 0);
        if (!added) return it->second;
        std::size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = origins_.size();
            origins_.emplace_back();
        }
        Origin& o = origins_[slot];
        o.commit = commit;
        o.path = path;
        o.trail.assign(trail.begin(), trail.end());
        o.time = time;
        o.entries.clear();
        o.queued = false;
        it->second = slot;
        return slot;
    }

    void release(std::size_t slot) {
        by_key_.erase(Key{origins_[slot].commit, origins_[slot].path});
        free_.push_back(slot);
    }

    void enqueue(std::size_t o) {
        if (origins_[o].queued) return;
        origins_[o].queued = true;
        queue_.push({origins_[o].time, seq_++, o});
    }

    // The file in a parent: the same path, or the path it was renamed from.
    std::optional<std::size_t> find_origin(std::size_t x, const git_oid& parent, const CommitFacts& pf) {
        std::vector<git_oid>& trail = scratch_trail_;
        std::uint32_t path = origins_[x].path;
        Found f = trail_of(pf.tree, path, &origins_[x].trail, trail);
        if (f == Found::Blob) return origin_for(parent, path, trail, pf.time);
        if (f == Found::Unreadable) return std::nullopt;

        // Missing in the parent: look for a rename, as libgit2 does, over the whole trees.
        git_tree *pt = nullptr, *ct = nullptr;
        if (git_tree_lookup(&pt, repo_, &pf.tree) != 0) return std::nullopt;
        Tree parent_tree(pt);
        if (git_tree_lookup(&ct, repo_, &origins_[x].trail.front()) != 0) return std::nullopt;
        Tree tree(ct);
        git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
        opts.context_lines = 0;
        opts.flags = GIT_DIFF_SKIP_BINARY_CHECK;
        git_diff* raw = nullptr;
        if (git_diff_tree_to_tree(&raw, repo_, parent_tree.get(), tree.get(), &opts) != 0) return std::nullopt;
        Diff diff(raw);
        git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
        find.flags = GIT_DIFF_FIND_RENAMES;
        if (git_diff_find_similar(diff.get(), &find) != 0) return std::nullopt;
        std::optional<std::string> from;
        const std::string& name = paths_[path];
        for (std::size_t i = 0, n = git_diff_num_deltas(diff.get()); i < n; ++i) {
            const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
            if (d->new_file.path && name == d->new_file.path && d->old_file.path) from = d->old_file.path;
        }
        if (!from) return std::nullopt;
        std::uint32_t from_id = path_id(*from);
        if (trail_of(pf.tree, from_id, nullptr, trail) != Found::Blob) return std::nullopt;
        return origin_for(parent, from_id, trail, pf.time);
    }

    Result<void> pass_blame(std::size_t x, std::vector<Entry>& entries) {
        CommitFacts facts;
        ORV_TRY(commits_.read(origins_[x].commit, facts));
        std::vector<std::optional<std::size_t>> sg(facts.parents.size());
        for (std::size_t i = 0; i < facts.parents.size(); ++i) {
            CommitFacts pf;
            ORV_TRY(commits_.read(facts.parents[i], pf));
            std::optional<std::size_t> p = find_origin(x, facts.parents[i], pf);
            if (!p) continue;
            if (git_oid_equal(&origins_[*p].blob(), &origins_[x].blob())) {
                // Unchanged against this parent: every line is the parent's to explain.
                auto& target = origins_[*p].entries;
                target.insert(target.end(), entries.begin(), entries.end());
                enqueue(*p);
                return {};
            }
            bool same = false;
            for (std::size_t j = 0; j < i && !same; ++j)
                same = sg[j] && git_oid_equal(&origins_[*sg[j]].blob(), &origins_[*p].blob());
            if (!same) sg[i] = p;
        }
        for (const auto& p : sg) {
            if (!p) continue;
            if (entries.empty()) break;
            ORV_TRY(pass_to_parent(x, entries, *p));
        }
        for (const Entry& e : entries)
            for (std::size_t k = 0; k < e.n && e.lno + k < line_commit_.size(); ++k)
                line_commit_[e.lno + k] = origins_[x].commit;
        return {};
    }

    Result<std::string> blob_text(const git_oid& id) {
        git_blob* raw = nullptr;
        ORV_TRY(check(git_blob_lookup(&raw, repo_, &id)));
        Blob b(raw);
        return std::string(static_cast<const char*>(git_blob_rawcontent(raw)),
                           static_cast<std::size_t>(git_blob_rawsize(raw)));
    }

    // Lines the diff shows unchanged between the parent's file and this one go to the parent.
    Result<void> pass_to_parent(std::size_t x, std::vector<Entry>& entries, std::size_t p) {
        std::size_t last = 0;
        for (const Entry& e : entries)
            last = std::max(last, e.s_lno + e.n);
        if (last == 0) return {};
        std::string parent_text = ORV_TRY(blob_text(origins_[p].blob()));
        std::string text = ORV_TRY(blob_text(origins_[x].blob()));
        std::string_view a(parent_text), b(text);
        trim_common_tail(a, b);
        git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
        opts.context_lines = 0;
        opts.interhunk_lines = 0;
        opts.flags = GIT_DIFF_FORCE_TEXT;
        std::vector<Hunk> hunks;
        ORV_TRY(check(git_diff_buffers(a.data(), a.size(), nullptr, b.data(), b.size(), nullptr, &opts, nullptr,
                                       nullptr, collect_hunk, nullptr, &hunks)));
        std::size_t tlno = 0, plno = 0;
        for (const Hunk& h : hunks) {
            chunk(entries, tlno, plno, h.new_start, p);
            plno = h.old_start + h.old_lines;
            tlno = h.new_start + h.new_lines;
        }
        chunk(entries, tlno, plno, last, p);
        return {};
    }

    // Lines [tlno, same) of this file are lines from plno on in the parent's: hand over the
    // part of each entry that falls inside, keep the parts before and after.
    void chunk(std::vector<Entry>& entries, std::size_t tlno, std::size_t plno, std::size_t same, std::size_t p) {
        std::vector<Entry> keep;
        keep.reserve(entries.size() + 2);
        for (const Entry& e : entries) {
            if (same <= e.s_lno || tlno >= e.s_lno + e.n) {
                keep.push_back(e);
                continue;
            }
            Entry mid;
            std::optional<Entry> pre, post;
            if (e.s_lno < tlno) {
                pre = Entry{e.lno, e.s_lno, tlno - e.s_lno};
                mid.lno = e.lno + tlno - e.s_lno;
                mid.s_lno = plno;
            } else {
                mid.lno = e.lno;
                mid.s_lno = plno + (e.s_lno - tlno);
            }
            std::size_t chunk_end;
            if (same < e.s_lno + e.n) {
                post = Entry{e.lno + (same - e.s_lno), same, e.s_lno + e.n - same};
                chunk_end = post->lno;
            } else {
                chunk_end = e.lno + e.n;
            }
            if (chunk_end <= mid.lno) {
                keep.push_back(e);
                continue;
            }
            mid.n = chunk_end - mid.lno;
            if (pre) keep.push_back(*pre);
            if (post) keep.push_back(*post);
            origins_[p].entries.push_back(mid);
        }
        entries = std::move(keep);
        if (!origins_[p].entries.empty()) enqueue(p);
    }

    const std::vector<std::string>& parts_of(std::uint32_t path) {
        if (path >= parts_.size()) parts_.resize(paths_.size());
        if (parts_[path].empty())
            for (std::string_view part : path_parts(paths_[path]))
                parts_[path].emplace_back(part);
        return parts_[path];
    }

    git_repository* repo_;
    CommitSource commits_;
    std::vector<git_oid> line_commit_;
    std::vector<Origin> origins_;
    std::vector<std::size_t> free_;
    std::unordered_map<Key, std::size_t, KeyHash> by_key_;
    std::vector<std::string> paths_;
    std::unordered_map<std::string, std::uint32_t> path_ids_;
    std::vector<std::vector<std::string>> parts_;
    std::vector<git_oid> scratch_trail_;
    std::priority_queue<Queued> queue_;
    std::uint64_t seq_ = 0;
};

} // namespace

Result<std::vector<git_oid>> blame_line_commits(git_repository* repo, const git_oid& newest, const std::string& path,
                                                const git_oid& blob, std::string_view content) {
    Engine engine(repo, count_lines(content));
    return engine.run(newest, path, blob);
}

} // namespace orv::git
