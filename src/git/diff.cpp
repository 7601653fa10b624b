#include "git/diff.hpp"

#include <algorithm>
#include <limits>

#include "core/text.hpp"
#include "git/diff_delta.hpp"
#include "git/readable_index.hpp"
#include "git/shallow.hpp"

namespace orv::git {
namespace {

// Past this many bytes a pending diff text takes no further line.
constexpr std::size_t kPendingDiffCap = 59'999;

const char* stat_word(git_delta_t kind) {
    switch (kind) {
    case GIT_DELTA_UNMODIFIED:
        return "unmodified";
    case GIT_DELTA_ADDED:
        return "added";
    case GIT_DELTA_DELETED:
        return "deleted";
    case GIT_DELTA_MODIFIED:
        return "modified";
    case GIT_DELTA_RENAMED:
        return "renamed";
    case GIT_DELTA_COPIED:
        return "copied";
    case GIT_DELTA_IGNORED:
        return "ignored";
    case GIT_DELTA_UNTRACKED:
        return "untracked";
    case GIT_DELTA_TYPECHANGE:
        return "type_changed";
    case GIT_DELTA_UNREADABLE:
        return "unreadable";
    case GIT_DELTA_CONFLICTED:
        return "conflicted";
    }
    return "modified";
}

const char* tree_kind_word(git_delta_t kind) {
    switch (kind) {
    case GIT_DELTA_ADDED:
        return "added";
    case GIT_DELTA_DELETED:
        return "deleted";
    case GIT_DELTA_RENAMED:
        return "renamed";
    case GIT_DELTA_COPIED:
        return "copied";
    case GIT_DELTA_TYPECHANGE:
        return "typechange";
    default:
        return "modified";
    }
}

std::uint32_t truncate32(std::size_t n) { return static_cast<std::uint32_t>(n); }

std::optional<std::string> optional_path(const char* p) {
    if (!p) return std::nullopt;
    return text::from_utf8_lossy(p);
}

std::string forward_slashes(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

Result<Commit> peel_commit(git_object* obj) {
    git_object* peeled = nullptr;
    ORV_TRY(check(git_object_peel(&peeled, obj, GIT_OBJECT_COMMIT)));
    return Commit(reinterpret_cast<git_commit*>(peeled));
}

Result<Tree> commit_tree_of_rev(git_repository* repo, const std::string& rev, std::string_view which) {
    git_object* raw = nullptr;
    if (int rc = git_revparse_single(&raw, repo, rev.c_str()); rc < 0)
        return fail(
            AppError::invalid(std::string(which) + " '" + rev + "' is not a valid rev: " + error_from(rc).payload()));
    Object obj(raw);
    Commit commit = ORV_TRY(peel_commit(obj.get()));
    git_tree* tree = nullptr;
    ORV_TRY(check(git_commit_tree(&tree, commit.get())));
    return Tree(tree);
}

struct PendingText {
    std::string out;
    std::size_t cap = 0;
    bool capped = false;
};

int pending_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
    auto* p = static_cast<PendingText*>(payload);
    if (!diff_line_prefix(line)) return 0;
    if (p->out.size() > p->cap) {
        // Nothing more will be appended: stop the print instead of formatting the rest.
        p->capped = true;
        return 1;
    }
    append_diff_content_line(p->out, line);
    return 0;
}

} // namespace

char diff_line_prefix(const git_diff_line* line) {
    switch (line->origin) {
    case GIT_DIFF_LINE_ADDITION:
        return '+';
    case GIT_DIFF_LINE_DELETION:
        return '-';
    case GIT_DIFF_LINE_CONTEXT:
        return ' ';
    default:
        return 0; // file and hunk headers, binary notices, end-of-file markers
    }
}

void append_diff_content_line(std::string& out, const git_diff_line* line) {
    char prefix = diff_line_prefix(line);
    if (!prefix) return;
    out += prefix;
    std::string_view content(line->content, line->content_len);
    if (text::is_valid_utf8(content)) out += content;
}

Result<Diff> git_commit_first_parent_diff(git_repository* repo, std::string_view revision) {
    std::string rev(text::trim_unicode_ws(revision));
    if (rev.empty()) rev = "HEAD";
    git_object* raw = nullptr;
    ORV_TRY(check(git_revparse_single(&raw, repo, rev.c_str())));
    Object obj(raw);
    Commit commit = ORV_TRY(peel_commit(obj.get()));
    git_tree* tree_raw = nullptr;
    ORV_TRY(check(git_commit_tree(&tree_raw, commit.get())));
    Tree tree(tree_raw);

    // A first parent that cannot be read counts as none, as does the parent of a commit at a
    // shallow clone's boundary: the commit is compared with nothing.
    Tree parent_tree = ShallowCommits(repo).first_parent_tree(commit.get());

    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    opts.context_lines = 3;
    opts.flags = GIT_DIFF_IGNORE_SUBMODULES;
    git_diff* diff_raw = nullptr;
    ORV_TRY(check(git_diff_tree_to_tree(&diff_raw, repo, parent_tree.get(), tree.get(), &opts)));
    Diff diff(diff_raw);
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    find.flags = GIT_DIFF_FIND_RENAMES | GIT_DIFF_FIND_COPIES;
    ORV_TRY(check(git_diff_find_similar(diff.get(), &find)));
    return diff;
}

Result<std::vector<DiffStat>> git_commit_changes(std::string_view repo_path, std::string_view revision) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    Diff diff = ORV_TRY(git_commit_first_parent_diff(repo.get(), revision));
    std::vector<DiffStat> out;
    std::size_t n = git_diff_num_deltas(diff.get());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
        std::string old_path = path_to_forward_slashes(d->old_file.path);
        std::string new_path = path_to_forward_slashes(d->new_file.path);
        DiffStat s;
        s.path = new_path.empty() ? old_path : new_path;
        if (!old_path.empty() && old_path != s.path) s.old_path = old_path;
        s.status = stat_word(d->status);

        git_patch* patch_raw = nullptr;
        ORV_TRY(check(git_patch_from_diff(&patch_raw, diff.get(), i)));
        Patch patch(patch_raw);
        // libgit2 makes a patch for binary files too; its binary flag says there are no lines.
        if (patch && !(git_patch_get_delta(patch.get())->flags & GIT_DIFF_FLAG_BINARY)) {
            std::size_t context = 0, additions = 0, deletions = 0;
            ORV_TRY(check(git_patch_line_stats(&context, &additions, &deletions, patch.get())));
            s.additions = truncate32(additions);
            s.deletions = truncate32(deletions);
        } else {
            s.binary = true;
        }
        out.push_back(std::move(s));
    }
    return out;
}

Result<std::string> git_file_diff_at_commit(std::string_view repo_path, std::string_view file_path,
                                            std::string_view revision) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    Diff diff = ORV_TRY(git_commit_first_parent_diff(repo.get(), revision));
    std::string wanted = forward_slashes(file_path);
    std::size_t n = git_diff_num_deltas(diff.get());
    for (std::size_t i = 0; i < n; ++i) {
        const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
        if (path_to_forward_slashes(d->old_file.path) != wanted && path_to_forward_slashes(d->new_file.path) != wanted)
            continue;
        git_patch* patch_raw = nullptr;
        ORV_TRY(check(git_patch_from_diff(&patch_raw, diff.get(), i)));
        Patch patch(patch_raw);
        if (!patch) return std::string();
        git_buf buf = GIT_BUF_INIT;
        int rc = git_patch_to_buf(&buf, patch.get());
        if (rc < 0) {
            git_buf_dispose(&buf);
            return fail(error_from(rc));
        }
        std::string out = text::from_utf8_lossy(std::string_view(buf.ptr, buf.size));
        git_buf_dispose(&buf);
        return out;
    }
    return std::string();
}

Result<DiffTree> git_diff_tree(std::string_view repo_path, std::string_view base, std::string_view head) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    Tree base_tree = ORV_TRY(commit_tree_of_rev(repo.get(), std::string(base), "base"));
    Tree head_tree = ORV_TRY(commit_tree_of_rev(repo.get(), std::string(head), "head"));

    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    opts.flags |= GIT_DIFF_IGNORE_SUBMODULES;
    git_diff* diff_raw = nullptr;
    ORV_TRY(check(git_diff_tree_to_tree(&diff_raw, repo.get(), base_tree.get(), head_tree.get(), &opts)));
    Diff diff(diff_raw);
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    find.flags = GIT_DIFF_FIND_RENAMES | GIT_DIFF_FIND_COPIES;
    ORV_TRY(check(git_diff_find_similar(diff.get(), &find)));

    git_diff_stats* stats_raw = nullptr;
    ORV_TRY(check(git_diff_get_stats(&stats_raw, diff.get())));
    Owned<git_diff_stats, git_diff_stats_free> stats(stats_raw);

    DiffTree out;
    out.base = std::string(base);
    out.head = std::string(head);
    out.total_additions = truncate32(git_diff_stats_insertions(stats.get()));
    out.total_deletions = truncate32(git_diff_stats_deletions(stats.get()));
    std::size_t n = git_diff_num_deltas(diff.get());
    out.entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
        out.entries.push_back(
            {tree_kind_word(d->status), optional_path(d->old_file.path), optional_path(d->new_file.path), 0, 0});
    }
    return out;
}

namespace {

Result<std::string> file_diff_lines(std::string_view repo_path, std::string_view file_path, bool staged,
                                    std::size_t cap) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::string spec(file_path);
    char* specs[] = {spec.data()};
    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    opts.context_lines = 3;
    opts.pathspec = {specs, 1};
    // One file: a name holding "*" or "?" is that name, not a pattern over others.
    opts.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;

    git_diff* diff_raw = nullptr;
    auto view = ORV_TRY(ReadableIndex::attach(repo.get()));
    if (staged) {
        // An unborn HEAD compares the index with the empty tree: every staged line is new.
        Tree head_tree;
        git_object* obj = nullptr;
        if (git_revparse_single(&obj, repo.get(), "HEAD^{tree}") == 0)
            head_tree.reset(reinterpret_cast<git_tree*>(obj));
        git_index* index_raw = nullptr;
        ORV_TRY(check(git_repository_index(&index_raw, repo.get())));
        Index index(index_raw);
        ORV_TRY(check(git_diff_tree_to_index(&diff_raw, repo.get(), head_tree.get(), index.get(), &opts)));
    } else {
        git_index* index_raw = nullptr;
        Index index;
        if (git_repository_index(&index_raw, repo.get()) == 0) index.reset(index_raw);
        ORV_TRY(check(git_diff_index_to_workdir(&diff_raw, repo.get(), index.get(), &opts)));
    }
    Diff diff(diff_raw);

    PendingText text;
    text.cap = cap;
    int rc = git_diff_print(diff.get(), GIT_DIFF_FORMAT_PATCH, pending_line, &text);
    if (rc < 0 && !text.capped) return fail(error_from(rc));
    return std::move(text.out);
}

} // namespace

Result<std::string> git_file_pending_diff_text(std::string_view repo_path, std::string_view file_path, bool staged) {
    return file_diff_lines(repo_path, file_path, staged, kPendingDiffCap);
}

Result<std::string> git_file_diff_text(std::string_view repo_path, std::string_view file_path, bool staged) {
    return file_diff_lines(repo_path, file_path, staged, std::numeric_limits<std::size_t>::max());
}

StatusEntry status_entry_from_delta(const git_diff_delta& delta) {
    StatusEntry e;
    const char* p = delta.new_file.path ? delta.new_file.path : delta.old_file.path;
    if (p) e.path = text::from_utf8_lossy(p);
    switch (delta.status) {
    case GIT_DELTA_ADDED:
        e.status_code = "A ";
        break;
    case GIT_DELTA_DELETED:
        e.status_code = "D ";
        break;
    case GIT_DELTA_MODIFIED:
        e.status_code = "M ";
        break;
    case GIT_DELTA_RENAMED:
        e.status_code = "R ";
        break;
    case GIT_DELTA_COPIED:
        e.status_code = "C ";
        break;
    case GIT_DELTA_TYPECHANGE:
        e.status_code = "T ";
        break;
    case GIT_DELTA_CONFLICTED:
        e.status_code = "U ";
        break;
    default:
        e.status_code = "  ";
        break;
    }
    e.staged = false;
    e.unstaged = true;
    e.is_new = delta.status == GIT_DELTA_ADDED;
    e.is_deleted = delta.status == GIT_DELTA_DELETED;
    e.is_renamed = delta.status == GIT_DELTA_RENAMED;
    e.is_conflicted = false;
    return e;
}

int status_entry_collect(const git_diff_delta* delta, float, void* payload) {
    static_cast<std::vector<StatusEntry>*>(payload)->push_back(status_entry_from_delta(*delta));
    return 0;
}

} // namespace orv::git
