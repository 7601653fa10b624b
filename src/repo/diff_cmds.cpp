#include "repo/diff_cmds.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "core/text.hpp"
#include "git/diff.hpp"
#include "git/file_read.hpp"
#include "git/repository.hpp"
#include "git/worktree_path.hpp"
#include "repo/files.hpp"
#include "runtime/runtime.hpp"

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

using Side = std::optional<std::string>; // none: the side has no such file

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

Result<void> refuse_nul(std::string_view file) {
    if (has_nul(file)) return fail(AppError::invalid("path contains a NUL character"));
    return {};
}

// Neither absolute nor with a ".." component nor cut short by a NUL.
bool stays_inside(std::string_view rel) {
    if ((!rel.empty() && rel.front() == '/') || has_nul(rel)) return false;
    for (auto part : text::split(rel, '/'))
        if (part == "..") return false;
    return true;
}

// The form in which a tree or the index can hold the file; none for a path neither can hold.
std::optional<std::string> stored_path(std::string_view file) {
    std::string p = with_forward_slashes(file);
    if (p.empty() || p.front() == '/' || has_nul(p)) return std::nullopt;
    auto first = std::string_view(p).substr(0, p.find('/'));
    if (first == "." || first == "..") return std::nullopt;
    return p;
}

// A side kept by git (HEAD's tree or the index); a path git cannot hold is missing there, but
// the repository is still opened so that a wrong folder is reported.
Result<Side> stored_side(const std::string& path, std::string_view file,
                         Result<Side> (*read)(std::string_view, std::string_view)) {
    auto p = stored_path(file);
    if (!p) {
        ORV_TRY(git::git_repo_check(path));
        return Side();
    }
    return read(path, *p);
}

// Only what lies inside the working folder is read: a linked folder that leads out of it makes
// the side missing, and a link itself is read as its target's text, the form git keeps of it.
Side working_side(const std::string& path, std::string_view file) {
    std::string rel = with_forward_slashes(file);
    if (!stays_inside(rel)) return std::nullopt;
    fs::path full = fs::path(path) / rel;
    std::error_code ec;
    fs::path root = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    fs::path parent = fs::canonical(full.parent_path(), ec);
    if (ec || !path_within(parent, root)) return std::nullopt;

    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) {
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        return target;
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    auto bytes = read_file_bytes(full);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

} // namespace

Result<DiffPair> diff_pair_read(std::string_view path_in, std::string_view file, bool staged) {
    const std::string path(path_in);
    // A path that leaves the tree just has no working side; one through a linked folder is
    // refused, as every command that takes a repository path refuses it.
    if (const std::string rel = with_forward_slashes(file); stays_inside(rel))
        ORV_TRY(git::git_worktree_path_check(path, rel));
    Side original, modified;
    if (staged) {
        original = ORV_TRY(stored_side(path, file, git::git_head_blob_bytes));
        modified = ORV_TRY(stored_side(path, file, git::git_index_blob_bytes));
    } else {
        original = ORV_TRY(stored_side(path, file, git::git_index_blob_bytes));
        modified = working_side(path, file);
    }
    DiffPair out;
    auto fill = [&out](const Side& side, std::string& text, bool& missing) {
        missing = !side;
        if (!side) return;
        text = text::from_utf8_lossy(*side);
        if (has_nul(*side)) out.binary = true;
    };
    fill(original, out.original, out.original_missing);
    fill(modified, out.modified, out.modified_missing);
    return out;
}

Result<std::string> repo_diff_file_text(std::string_view path, std::string_view file, bool staged) {
    ORV_TRY(refuse_nul(file));
    std::string p(path), f(file);
    ORV_TRY(git::git_worktree_path_check(p, f));
    return runtime::block_on([&] { return git::git_file_diff_text(p, f, staged); });
}

Result<DiffPair> repo_diff_pair_read(std::string_view path, std::string_view file, bool staged) {
    return runtime::block_on([&] { return diff_pair_read(path, file, staged); });
}

Result<std::string> file_at_revision_text(std::string_view path, std::string_view file, std::string_view revspec) {
    ORV_TRY(refuse_nul(file));
    std::string p(path), f(file), r(revspec);
    return runtime::block_on([&] { return git::git_file_text_at_revision(p, f, r); });
}

Result<std::string> file_diff_at_commit_text(std::string_view path, std::string_view file, std::string_view commit) {
    std::string p(path), f(file), c(commit);
    return runtime::block_on([&] { return git::git_file_diff_at_commit(p, f, c); });
}

} // namespace orv::repo
