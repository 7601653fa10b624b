#include "git/history.hpp"

#include "core/text.hpp"
#include "git/commit_graph_file.hpp"
#include "git/git.hpp"
#include "git/log_entry.hpp"
#include "git/history_walk.hpp"
#include "git/shallow.hpp"

namespace orv::git {
namespace {

constexpr std::uint32_t kDefaultFileHistoryLimit = 200;

const char* change_kind_word(git_delta_t kind) {
    switch (kind) {
    case GIT_DELTA_ADDED:
        return "added";
    case GIT_DELTA_DELETED:
        return "deleted";
    case GIT_DELTA_RENAMED:
        return "renamed";
    case GIT_DELTA_COPIED:
        return "copied";
    default:
        return "modified";
    }
}

// Path components, "/" and "\" both separating; empty and "." components do not count.
std::vector<std::string_view> components(std::string_view p) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/' || p[i] == '\\') {
            std::string_view c = p.substr(start, i - start);
            if (!c.empty() && c != ".") out.push_back(c);
            start = i + 1;
        }
    }
    return out;
}

std::string join_components(const std::vector<std::string_view>& parts) {
    std::string out;
    for (auto c : parts) {
        if (!out.empty()) out += '/';
        out += c;
    }
    return out;
}

struct WantedPath {
    std::string raw;
    std::vector<std::string_view> parts;
    std::string normal;                      // the components joined with "/": how a tree names the path
    std::vector<std::string_view> raw_parts; // the path split at "/" only: a "\" may be part of a name

    explicit WantedPath(std::string_view p) : raw(p), parts(components(raw)), normal(join_components(parts)) {
        for (std::string_view c : text::split(raw, '/'))
            if (!c.empty()) raw_parts.push_back(c);
    }

    bool matches(const char* path) const {
        if (!path) return false;
        if (raw == path) return true;
        return components(path) == parts;
    }
};

TreeEntry entry_at(const git_tree* tree, const std::string& path) {
    git_tree_entry* e = nullptr;
    if (path.empty() || git_tree_entry_bypath(&e, tree, path.c_str()) != 0) return TreeEntry();
    return TreeEntry(e);
}

// Whether the entry at `parts` is the same under two root trees (both missing counts as the
// same). Walks both trees in step and stops at the first folder whose ids agree, so commits
// that change other folders cost a root tree read. Unreadable trees count as different.
bool same_at(git_repository* repo, git_oid a, git_oid b, const std::vector<std::string_view>& parts) {
    for (std::size_t d = 0; d < parts.size(); ++d) {
        if (git_oid_equal(&a, &b)) return true;
        git_tree *ta = nullptr, *tb = nullptr;
        if (git_tree_lookup(&ta, repo, &a) != 0) return false;
        Tree owned_a(ta);
        if (git_tree_lookup(&tb, repo, &b) != 0) return false;
        Tree owned_b(tb);
        std::string name(parts[d]);
        const git_tree_entry* ea = git_tree_entry_byname(ta, name.c_str());
        const git_tree_entry* eb = git_tree_entry_byname(tb, name.c_str());
        if (!ea || !eb) return !ea && !eb;
        if (git_tree_entry_filemode(ea) != git_tree_entry_filemode(eb)) return false;
        a = *git_tree_entry_id(ea);
        b = *git_tree_entry_id(eb);
        bool folders = git_tree_entry_type(ea) == GIT_OBJECT_TREE;
        if (d + 1 == parts.size() || !folders) return git_oid_equal(&a, &b);
    }
    return git_oid_equal(&a, &b);
}

// Whether the path can take part in a difference between the two trees at all. A path whose
// entry is the same on both sides is in no delta: unchanged files are not listed, and copies
// are only found from changed files. This spares the whole-tree difference for most commits.
bool may_touch(git_repository* repo, const git_oid& parent_tree, const git_oid& tree, const WantedPath& want) {
    if (!same_at(repo, parent_tree, tree, want.parts)) return true;
    return want.raw != want.normal && !same_at(repo, parent_tree, tree, want.raw_parts);
}

// The change of the path between one parent tree and the commit's tree, when there is one.
std::optional<FileHistoryEntry> change_against(git_repository* repo, const git_tree* parent, const git_tree* tree,
                                               const WantedPath& want) {
    git_diff* raw = nullptr;
    if (git_diff_tree_to_tree(&raw, repo, const_cast<git_tree*>(parent), const_cast<git_tree*>(tree), nullptr) != 0)
        return std::nullopt;
    Diff diff(raw);
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    find.flags = GIT_DIFF_FIND_RENAMES | GIT_DIFF_FIND_COPIES;
    if (git_diff_find_similar(diff.get(), &find) != 0) return std::nullopt;
    std::size_t n = git_diff_num_deltas(diff.get());
    for (std::size_t i = 0; i < n; ++i) {
        const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
        if (!want.matches(d->new_file.path) && !want.matches(d->old_file.path)) continue;
        FileHistoryEntry e;
        e.change_kind = change_kind_word(d->status);
        if ((d->status == GIT_DELTA_RENAMED || d->status == GIT_DELTA_COPIED) && d->old_file.path)
            e.old_path = text::from_utf8_lossy(d->old_file.path);
        return e;
    }
    return std::nullopt;
}

// The file's change in one commit: against each parent in order until one shows it. Commit
// facts come from the commit-graph where it has them; objects are read only where the path
// may have changed.
Result<std::optional<FileHistoryEntry>> file_change(git_repository* repo, CommitSource& commits, const git_oid& id,
                                                    const WantedPath& want) {
    CommitFacts facts;
    if (!commits.read(id, facts)) return std::optional<FileHistoryEntry>(); // unreadable: skipped
    std::vector<std::pair<std::size_t, git_oid>> candidates;
    CommitFacts pf;
    for (std::size_t k = 0; k < facts.parents.size(); ++k)
        if (commits.read(facts.parents[k], pf) && may_touch(repo, pf.tree, facts.tree, want))
            candidates.emplace_back(k, pf.tree);
    if (!facts.parents.empty() && candidates.empty()) return std::optional<FileHistoryEntry>();

    git_tree* tree_raw = nullptr;
    if (git_tree_lookup(&tree_raw, repo, &facts.tree) != 0) return std::optional<FileHistoryEntry>();
    Tree tree(tree_raw);
    if (facts.parents.empty()) {
        if (!entry_at(tree.get(), want.normal) && !entry_at(tree.get(), want.raw))
            return std::optional<FileHistoryEntry>();
        return std::optional<FileHistoryEntry>(FileHistoryEntry{{}, "added", std::nullopt});
    }
    for (const auto& [k, parent_tree_id] : candidates) {
        git_tree* pt = nullptr;
        if (git_tree_lookup(&pt, repo, &parent_tree_id) != 0) continue;
        Tree parent_tree(pt);
        if (auto e = change_against(repo, parent_tree.get(), tree.get(), want)) return e;
    }
    return std::optional<FileHistoryEntry>();
}

// HEAD's walk, or nothing for a repository whose HEAD has no commit yet.
Result<std::optional<TimeOrderedWalk>> head_walk(git_repository* repo) {
    git_oid head;
    if (int rc = head_commit_id(repo, &head); rc < 0) {
        if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return std::optional<TimeOrderedWalk>();
        return fail(error_from(rc));
    }
    return std::optional<TimeOrderedWalk>(TimeOrderedWalk(repo, head));
}

} // namespace

Result<std::vector<FileHistoryEntry>> git_log_entries(std::string_view repo_path, std::string_view file_path,
                                                      std::uint32_t limit) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    if (limit == 0) limit = kDefaultFileHistoryLimit;
    std::vector<FileHistoryEntry> out;
    auto walk = ORV_TRY(head_walk(repo.get()));
    if (!walk) return out;
    WantedPath want(file_path);
    CommitSource commits(repo.get());
    ShallowCommits shallow(repo.get());
    while (out.size() < limit) {
        auto id = ORV_TRY(walk->next());
        if (!id) break;
        auto e = ORV_TRY(file_change(repo.get(), commits, *id, want));
        if (!e) continue;
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo.get(), &*id) != 0) continue; // unreadable commits are skipped
        Commit commit(raw);
        e->commit = git_commit_log_entry(commit.get(), shallow);
        out.push_back(std::move(*e));
    }
    return out;
}

Result<std::vector<LogEntry>> git_head_history(std::string_view repo_path, std::uint32_t limit) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::vector<LogEntry> out;
    auto walk = ORV_TRY(head_walk(repo.get()));
    if (!walk) return out;
    out.reserve(limit);
    ShallowCommits shallow(repo.get());
    while (out.size() < limit) {
        auto id = ORV_TRY(walk->next());
        if (!id) break;
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo.get(), &*id) != 0) continue;
        Commit commit(raw);
        out.push_back(git_commit_log_entry(commit.get(), shallow));
    }
    return out;
}

} // namespace orv::git
