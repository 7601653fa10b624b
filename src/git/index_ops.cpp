#include "git/index_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cwctype>
#include <optional>

#include "core/store.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/status_scan.hpp"
#include "git/worktree_path.hpp"

namespace orv::git {
namespace {

// Caller-built path lists for libgit2; the strings must outlive the array.
struct PathArray {
    std::vector<char*> ptrs;
    explicit PathArray(const std::vector<std::string>& paths) {
        for (const auto& p : paths)
            ptrs.push_back(const_cast<char*>(p.c_str()));
    }
    git_strarray get() { return {ptrs.data(), ptrs.size()}; }
};

Result<void> check_paths(const std::string& root, const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        ORV_TRY(git_worktree_path_check(root, p));
    return {};
}

Result<void> refuse_empty(const std::vector<std::string>& paths) {
    // libgit2 takes an empty path list as every path.
    if (paths.empty()) return fail(AppError::invalid("no paths given"));
    return {};
}

bool on_disk(const std::string& full) {
    // A link counts as itself, dangling or not: git stages links, not their targets.
    struct stat st;
    return ::lstat(full.c_str(), &st) == 0;
}

std::string workdir_of(git_repository* repo, std::string_view repo_path) {
    if (const char* wd = git_repository_workdir(repo)) return wd;
    std::string p(repo_path);
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool valid_ignore_path(std::string_view p) {
    if (p.empty() || p.front() == '/' || (p.size() >= 2 && p[1] == ':')) return false;
    for (auto part : text::split(p, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

Result<std::optional<std::string>> read_text(const std::string& path) {
    // A .gitignore that is a link is not followed, as git does not: it could lead anywhere.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return fail(AppError::io_errno(errno));
    }
    auto read = read_to_end(fd);
    ::close(fd);
    auto out = ORV_TRY(std::move(read));
    if (!text::is_valid_utf8(out)) return fail(AppError::io("stream did not contain valid UTF-8"));
    return std::optional<std::string>(std::move(out));
}

// What git_reset_default does, except that libgit2 would take each path as a pattern there ("*"
// reaching every file); here a path means itself and what lies below it.
Result<void> reset_index_literally(git_repository* repo, git_object* commit, const std::vector<std::string>& paths) {
    git_tree* tree_raw = nullptr;
    ORV_TRY(check(git_commit_tree(&tree_raw, reinterpret_cast<git_commit*>(commit))));
    Tree tree(tree_raw);
    git_index* index_raw = nullptr;
    ORV_TRY(check(git_repository_index(&index_raw, repo), repo));
    Index index(index_raw);
    PathArray arr(paths);
    git_diff_options o;
    git_diff_options_init(&o, GIT_DIFF_OPTIONS_VERSION);
    o.pathspec = arr.get();
    // Reversed: the old side is the index, the new side the commit's version.
    o.flags = GIT_DIFF_REVERSE | GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    git_diff* diff_raw = nullptr;
    ORV_TRY(check(git_diff_tree_to_index(&diff_raw, repo, tree.get(), index.get(), &o)));
    Diff diff(diff_raw);
    for (std::size_t i = 0, n = git_diff_num_deltas(diff.get()); i < n; ++i) {
        const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
        int rc = git_index_conflict_remove(index.get(), d->old_file.path);
        if (rc < 0 && rc != GIT_ENOTFOUND) return check(rc);
        if (d->status == GIT_DELTA_DELETED || d->new_file.mode == 0) {
            rc = git_index_remove(index.get(), d->old_file.path, 0);
            if (rc < 0 && rc != GIT_ENOTFOUND) return check(rc);
            continue;
        }
        git_index_entry entry{};
        entry.mode = d->new_file.mode;
        entry.id = d->new_file.id;
        entry.path = d->new_file.path;
        ORV_TRY(check(git_index_add(index.get(), &entry)));
    }
    return check(git_index_write(index.get()));
}

} // namespace

Result<void> git_stage_paths(std::string_view repo_path, const std::vector<std::string>& paths) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    git_index* raw = nullptr;
    ORV_TRY(check(git_repository_index(&raw, repo.get()), repo.get()));
    Index index(raw);
    std::string root = workdir_of(repo.get(), repo_path);
    ORV_TRY(check_paths(root, paths));
    for (const auto& path : paths) {
        if (on_disk(root + path)) {
            ORV_TRY(check(git_index_add_bypath(index.get(), path.c_str())));
        } else if (git_index_get_bypath(index.get(), path.c_str(), 0)) {
            ORV_TRY(check(git_index_remove_bypath(index.get(), path.c_str())));
        } else {
            // The in-memory index is dropped unwritten, so nothing of this call is kept.
            return fail(AppError::invalid("cannot stage '" + path + "': file does not exist and is not tracked"));
        }
    }
    return check(git_index_write(index.get()));
}

Result<void> git_stage_all_changes(std::string_view repo_path) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    auto listing = ORV_TRY(read_status(repo.get(), kWorkingTreeStatusFlags));
    repo.reset();
    std::vector<std::string> unstaged, untracked;
    auto usable = [](const std::string& p) { return !p.empty() && text::is_valid_utf8(p); };
    for (const auto& r : listing) {
        StatusEntry e = status_entry_from_flags(r.status);
        if (e.is_conflicted || !usable(r.path)) continue;
        if (r.status & GIT_STATUS_WT_NEW) {
            untracked.push_back(r.path);
        } else if (e.unstaged) {
            unstaged.push_back(r.path);
            // A rename in the working tree is listed under its old name only; its new
            // name has to be added too or the file would be left behind untracked.
            if (usable(r.renamed_to)) unstaged.push_back(r.renamed_to);
        }
    }
    unstaged.insert(unstaged.end(), untracked.begin(), untracked.end());
    if (unstaged.empty()) return {};
    return git_stage_paths(repo_path, unstaged);
}

Result<void> git_reset_paths(std::string_view repo_path, const std::vector<std::string>& paths) {
    ORV_TRY(refuse_empty(paths));
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    ORV_TRY(check_paths(workdir_of(repo.get(), repo_path), paths));
    Object commit;
    {
        git_reference* raw = nullptr;
        if (git_repository_head(&raw, repo.get()) == 0) {
            Reference head(raw);
            git_object* obj = nullptr;
            if (git_reference_peel(&obj, head.get(), GIT_OBJECT_COMMIT) == 0) commit.reset(obj);
        }
    }
    if (commit) {
        for (const auto& p : paths)
            if (p.find('\0') != std::string::npos)
                return fail(AppError::git("data contained a nul byte that could not be represented as a string"));
        return reset_index_literally(repo.get(), commit.get(), paths);
    }
    // No commit yet: unstaging means leaving the index.
    git_index* raw = nullptr;
    ORV_TRY(check(git_repository_index(&raw, repo.get()), repo.get()));
    Index index(raw);
    for (const auto& p : paths)
        (void)git_index_remove_bypath(index.get(), p.c_str());
    return check(git_index_write(index.get()));
}

Result<void> git_discard_paths(std::string_view repo_path, const std::vector<std::string>& paths) {
    ORV_TRY(refuse_empty(paths));
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    // libgit2 would write through a linked folder; git replaces the link instead. Neither is
    // what a discard of one file should do, so such a path is refused.
    ORV_TRY(check_paths(workdir_of(repo.get(), repo_path), paths));
    PathArray arr(paths);
    git_checkout_options o;
    git_checkout_options_init(&o, GIT_CHECKOUT_OPTIONS_VERSION);
    // Literal paths: a listed "*" must not reach every file.
    o.checkout_strategy = GIT_CHECKOUT_FORCE | GIT_CHECKOUT_DISABLE_PATHSPEC_MATCH;
    o.paths = arr.get();
    return check(git_checkout_head(repo.get(), &o), repo.get());
}

Result<bool> git_add_to_gitignore(std::string_view repo_path, std::string_view path) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    const char* workdir = git_repository_workdir(repo.get());
    if (!workdir) return fail(AppError::invalid("bare repositories do not have a .gitignore"));
    std::string rel(path);
    for (auto& c : rel)
        if (c == '\\') c = '/';
    if (!valid_ignore_path(rel)) return fail(AppError::invalid("file must be a repository-relative path"));
    // A line break would end the pattern early and start a second, unanchored one that ignores
    // every file of that name anywhere.
    if (rel.find_first_of("\r\n") != std::string::npos)
        return fail(AppError::invalid("file name must not contain a line break"));
    ORV_TRY(git_worktree_path_check(workdir, rel));

    std::string line = "/";
    for (char c : rel) {
        if (c == ' ' || c == '!' || c == '#' || c == '*' || c == '?' || c == '[' || c == '\\' || c == ']') line += '\\';
        line += c;
    }
    std::string file = std::string(workdir) + ".gitignore";
    std::string content = ORV_TRY(read_text(file)).value_or("");
    for (auto existing : text::split(content, '\n')) {
        if (!existing.empty() && existing.back() == '\r') existing.remove_suffix(1);
        if (existing == line) return false;
    }
    std::string eol = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    if (!content.empty() && content.back() != '\n') content += eol;
    content += line + eol;
    // Written whole beside the old file and renamed over it: a failure midway leaves the old one.
    ORV_TRY(write_file_atomic(file, content));
    return true;
}

Result<std::string> lfs_patterns_validate(const std::vector<std::string>& patterns) {
    std::vector<std::string_view> kept;
    for (const auto& p : patterns) {
        auto t = text::trim_unicode_ws(p);
        if (!t.empty()) kept.push_back(t);
    }
    if (kept.empty()) return fail(AppError::invalid("no patterns provided"));
    std::string out;
    for (auto p : kept) {
        if (p.find(',') != std::string_view::npos)
            return fail(
                AppError::invalid("pattern '" + std::string(p) + "' contains a comma; pass patterns separately"));
        if (!out.empty()) out += ',';
        out += p;
    }
    return out;
}

std::string file_extension_key(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return "(no ext)";
    return text::to_lower_unicode(name.substr(dot));
}

} // namespace orv::git
