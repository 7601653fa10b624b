#include "git/op_state.hpp"

#include <sys/stat.h>

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/readable_index.hpp"

ORV_LOG_TARGET("orvane_lib::git::op_state")

namespace orv::git {
namespace {

using ConflictIterator = Owned<git_index_conflict_iterator, git_index_conflict_iterator_free>;

// Marker names are relative to the git directory (the private one of a linked worktree).
bool exists(const std::string& gitdir, const char* name) {
    struct stat st;
    return ::stat((gitdir + name).c_str(), &st) == 0;
}

bool is_dir(const std::string& gitdir, const char* name) {
    struct stat st;
    return ::lstat((gitdir + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A rebase (or git am) runs while its folder exists. REBASE_HEAD alone proves nothing: git
// can leave it behind after a rebase has finished.
bool rebasing(const std::string& gitdir) { return is_dir(gitdir, "rebase-merge") || is_dir(gitdir, "rebase-apply"); }

std::string merge_kind(const std::string& gitdir) {
    if (exists(gitdir, "MERGE_HEAD")) return "merge";
    if (rebasing(gitdir)) return "rebase";
    if (exists(gitdir, "CHERRY_PICK_HEAD")) return "cherry-pick";
    if (exists(gitdir, "REVERT_HEAD")) return "revert";
    return "unknown";
}

const char* usable_path(const git_index_entry* e) {
    if (!e || !e->path || !text::is_valid_utf8(e->path)) return nullptr;
    return e->path;
}

std::optional<std::string> side_id(const git_index_entry* e) {
    if (!e) return std::nullopt;
    return oid_hex(e->id);
}

// Each conflict entry in index order, with the path it is shown under (ours, else theirs, else
// base; null when no side has a usable one), until `visit` returns false. A failed step fails.
template <class Visit> Result<void> walk_conflicts(git_index* index, Visit&& visit) {
    git_index_conflict_iterator* raw_it = nullptr;
    ORV_TRY(check(git_index_conflict_iterator_new(&raw_it, index)));
    ConflictIterator it(raw_it);
    const git_index_entry *base = nullptr, *ours = nullptr, *theirs = nullptr;
    for (;;) {
        int rc = git_index_conflict_next(&base, &ours, &theirs, it.get());
        if (rc == GIT_ITEROVER) return {};
        ORV_TRY(check(rc));
        const char* path = usable_path(ours);
        if (!path) path = usable_path(theirs);
        if (!path) path = usable_path(base);
        if (!visit(path, ConflictStages{side_id(base), side_id(ours), side_id(theirs)})) return {};
    }
}

} // namespace

struct ConflictIndex::Impl {
    Repo repo;
    ReadableIndex view;
    Index index;
};

ConflictIndex::ConflictIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ConflictIndex::~ConflictIndex() = default;
ConflictIndex::ConflictIndex(ConflictIndex&&) noexcept = default;
ConflictIndex& ConflictIndex::operator=(ConflictIndex&&) noexcept = default;

Result<ConflictIndex> ConflictIndex::open(std::string_view repo_path, Use use) {
    auto impl = std::make_unique<Impl>();
    impl->repo = ORV_TRY(git_open_repo(repo_path));
    if (use == Use::Read) impl->view = ORV_TRY(ReadableIndex::attach(impl->repo.get()));
    git_index* raw = nullptr;
    ORV_TRY(check(git_repository_index(&raw, impl->repo.get()), impl->repo.get()));
    impl->index.reset(raw);
    return ConflictIndex(std::move(impl));
}

Result<std::optional<ConflictStages>> ConflictIndex::stages(std::string_view file) {
    std::optional<ConflictStages> found;
    ORV_TRY(walk_conflicts(impl_->index.get(), [&](const char* path, ConflictStages stages) {
        if (!path || file != path) return true;
        found = std::move(stages);
        return false;
    }));
    return found;
}

Result<std::string> ConflictIndex::blob(std::string_view oid) {
    git_oid id{};
    const std::string hex(oid);
    ORV_TRY(check(git_oid_fromstr(&id, hex.c_str())));
    git_blob* raw = nullptr;
    ORV_TRY(check(git_blob_lookup(&raw, impl_->repo.get(), &id)));
    Blob blob(raw);
    const auto* data = static_cast<const char*>(git_blob_rawcontent(blob.get()));
    return std::string(data, static_cast<std::size_t>(git_blob_rawsize(blob.get())));
}

Result<void> ConflictIndex::stage_resolved(std::string_view file) {
    // Removing the path drops its conflict stages; adding it again stages the working file.
    const std::string f(file);
    ORV_TRY(check(git_index_remove_bypath(impl_->index.get(), f.c_str())));
    ORV_TRY(check(git_index_add_bypath(impl_->index.get(), f.c_str())));
    return check(git_index_write(impl_->index.get()));
}

Result<MergeState> git_merge_state(std::string_view repo_path) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::string gitdir = git_repository_path(repo.get());
    MergeState s;
    s.merging = exists(gitdir, "MERGE_HEAD");
    s.rebasing = rebasing(gitdir);
    s.cherry_picking = exists(gitdir, "CHERRY_PICK_HEAD");
    s.reverting = exists(gitdir, "REVERT_HEAD");
    s.bisecting = exists(gitdir, "BISECT_LOG");

    auto view = ReadableIndex::attach(repo.get());
    if (!view) lg().debug("index read as it is: {}", view.error().display());
    git_index* raw_index = nullptr;
    if (git_repository_index(&raw_index, repo.get()) < 0) {
        lg().debug("no index to count conflicts in: {}", error_from(-1).display());
        return s;
    }
    Index index(raw_index);
    git_index_conflict_iterator* raw_it = nullptr;
    if (git_index_conflict_iterator_new(&raw_it, index.get()) < 0) return s;
    ConflictIterator it(raw_it);
    const git_index_entry *base = nullptr, *ours = nullptr, *theirs = nullptr;
    for (;;) {
        int rc = git_index_conflict_next(&base, &ours, &theirs, it.get());
        if (rc == GIT_ITEROVER) break;
        // A failed step does not move the walk on; counting stops there.
        if (rc < 0) {
            lg().debug("conflict walk stopped: {}", error_from(rc).display());
            break;
        }
        ++s.remaining_conflicts;
    }
    return s;
}

Result<std::vector<ConflictFile>> git_conflict_files(std::string_view repo_path) {
    auto opened = ORV_TRY(ConflictIndex::open(repo_path, ConflictIndex::Use::Read));
    const std::string kind = merge_kind(git_repository_path(opened.impl_->repo.get()));
    std::vector<ConflictFile> out;
    ORV_TRY(walk_conflicts(opened.impl_->index.get(), [&](const char* path, ConflictStages stages) {
        if (path && *path) out.push_back({path, std::move(stages), kind});
        return true;
    }));
    return out;
}

} // namespace orv::git
