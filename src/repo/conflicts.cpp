#include "repo/conflicts.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/readable_index.hpp"
#include "git/worktree_path.hpp"
#include "repo/files.hpp"

ORV_LOG_TARGET("orvane_lib::repo::conflicts")

namespace orv::repo {
namespace {

namespace fs = std::filesystem;
using ConflictIterator = git::Owned<git_index_conflict_iterator, git_index_conflict_iterator_free>;

// The ids of one conflict entry's stages, copied out of the index.
struct Entry {
    std::optional<git_oid> base, ours, theirs;
};

const char* usable_path(const git_index_entry* e) {
    if (!e || !e->path || !text::is_valid_utf8(e->path)) return nullptr;
    return e->path;
}

std::optional<git_oid> stage_id(const git_index_entry* e) {
    if (!e) return std::nullopt;
    return e->id;
}

struct Opened {
    git::Repo repo;
    git::ReadableIndex view;
    git::Index index;
};

// A reader also reads a split index (through a copy); a writer keeps the real index.
Result<Opened> open_with_index(std::string_view path, bool read_only) {
    auto repo = ORV_TRY(git::git_open_repo(path));
    git::ReadableIndex view;
    if (read_only) view = ORV_TRY(git::ReadableIndex::attach(repo.get()));
    git_index* raw = nullptr;
    ORV_TRY(git::check(git_repository_index(&raw, repo.get())));
    return Opened{std::move(repo), std::move(view), git::Index(raw)};
}

// The first conflict entry whose chosen path (ours, else theirs, else base) is `file`.
Result<std::optional<Entry>> find_conflict(git_index* index, std::string_view file) {
    git_index_conflict_iterator* raw = nullptr;
    ORV_TRY(git::check(git_index_conflict_iterator_new(&raw, index)));
    ConflictIterator it(raw);
    const git_index_entry *base = nullptr, *ours = nullptr, *theirs = nullptr;
    for (;;) {
        int rc = git_index_conflict_next(&base, &ours, &theirs, it.get());
        if (rc == GIT_ITEROVER) return std::nullopt;
        ORV_TRY(git::check(rc));
        const char* p = usable_path(ours);
        if (!p) p = usable_path(theirs);
        if (!p) p = usable_path(base);
        if (p && file == p) return Entry{stage_id(base), stage_id(ours), stage_id(theirs)};
    }
}

Result<std::string> blob_bytes(git_repository* repo, const git_oid& id) {
    git_blob* raw = nullptr;
    ORV_TRY(git::check(git_blob_lookup(&raw, repo, &id)));
    git::Blob blob(raw);
    const auto* data = static_cast<const char*>(git_blob_rawcontent(blob.get()));
    return std::string(data, static_cast<std::size_t>(git_blob_rawsize(blob.get())));
}

bool is_link(const fs::path& file) {
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool has_zero_byte(const std::string& bytes) { return bytes.find('\0') != std::string::npos; }

// `root`/`file` for a plain relative path outside the git folder, none for any other path;
// a path through a linked folder is refused, so that neither a read nor a write can be
// redirected out of the working tree.
Result<std::optional<fs::path>> tree_path(std::string_view root, std::string_view file) {
    if (!is_plain_relative_path(file)) return std::nullopt;
    // The git directory is no part of the working tree: a file written there could be a hook.
    for (const auto& part : fs::path(file))
        if (text::to_lower_unicode(part.string()) == ".git") return std::nullopt;
    ORV_TRY(git::git_worktree_path_check(root, file));
    return fs::path(root) / fs::path(file);
}

// A link in the file's place is not followed out of the tree.
std::optional<std::string> read_working(const fs::path& file) {
    if (is_link(file)) return std::nullopt;
    auto bytes = read_file_bytes(file);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

Result<void> write_working(std::string_view root, std::string_view file, std::string_view bytes) {
    auto target = ORV_TRY(tree_path(root, file));
    if (!target) return fail(AppError::invalid("file '" + std::string(file) + "' is outside the working tree"));
    std::error_code ec;
    fs::create_directories(target->parent_path(), ec);
    if (ec) return fail(AppError::io(ec));
    // A link in the file's place is replaced by the file, never written through.
    if (is_link(*target) && ::unlink(target->c_str()) != 0) return fail(AppError::io_errno(errno));
    return write_file_synced(*target, bytes);
}

// Removing the path drops its conflict stages; adding it again stages the working file.
Result<void> stage_resolved(git_index* index, std::string_view file) {
    const std::string f(file);
    ORV_TRY(git::check(git_index_remove_bypath(index, f.c_str())));
    ORV_TRY(git::check(git_index_add_bypath(index, f.c_str())));
    return git::check(git_index_write(index));
}

} // namespace

bool is_plain_relative_path(std::string_view file) {
    if (file.empty()) return false;
    fs::path p(file);
    if (p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

Result<ConflictVersions> conflict_versions_read(std::string_view path, std::string_view file) {
    const auto target = ORV_TRY(tree_path(path, file));
    auto opened = ORV_TRY(open_with_index(path, true));
    auto entry = ORV_TRY(find_conflict(opened.index.get(), file));
    ConflictVersions out;
    auto read_stage = [&](const std::optional<git_oid>& id, std::optional<std::string>& slot) -> Result<void> {
        if (!id) return {};
        auto bytes = ORV_TRY(blob_bytes(opened.repo.get(), *id));
        out.binary = out.binary || has_zero_byte(bytes);
        slot = text::from_utf8_lossy(bytes);
        return {};
    };
    if (entry) {
        ORV_TRY(read_stage(entry->base, out.base));
        ORV_TRY(read_stage(entry->ours, out.ours));
        ORV_TRY(read_stage(entry->theirs, out.theirs));
    }
    if (target) {
        if (auto bytes = read_working(*target)) {
            out.binary = out.binary || has_zero_byte(*bytes);
            out.working = text::from_utf8_lossy(*bytes);
        }
    }
    return out;
}

Result<void> conflict_resolve_with(std::string_view path, std::string_view file, std::string_view source) {
    ORV_TRY(tree_path(path, file));
    auto opened = ORV_TRY(open_with_index(path, false));
    auto entry = ORV_TRY(find_conflict(opened.index.get(), file));
    const std::optional<git_oid>* side = nullptr;
    if (entry) {
        if (source == "theirs")
            side = &entry->theirs;
        else if (source == "ours")
            side = &entry->ours;
        else if (source == "base")
            side = &entry->base;
        else
            return fail(AppError::invalid("unknown conflict source: " + std::string(source)));
    }
    if (!side || !*side)
        return fail(
            AppError::invalid("no '" + std::string(source) + "' version available for " + std::string(file)));
    auto bytes = ORV_TRY(blob_bytes(opened.repo.get(), **side));
    ORV_TRY(write_working(path, file, bytes));
    lg().debug("resolved {} with the {} version", file, source);
    return stage_resolved(opened.index.get(), file);
}

Result<void> conflict_resolve_with_content(std::string_view path, std::string_view file, std::string_view content) {
    if (!ORV_TRY(tree_path(path, file)))
        return fail(AppError::invalid("file '" + std::string(file) + "' is outside the working tree"));
    auto opened = ORV_TRY(open_with_index(path, false));
    ORV_TRY(write_working(path, file, content));
    return stage_resolved(opened.index.get(), file);
}

} // namespace orv::repo
