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

} // namespace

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
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::string kind = merge_kind(git_repository_path(repo.get()));
    auto view = ORV_TRY(ReadableIndex::attach(repo.get()));
    git_index* raw_index = nullptr;
    ORV_TRY(check(git_repository_index(&raw_index, repo.get())));
    Index index(raw_index);
    git_index_conflict_iterator* raw_it = nullptr;
    ORV_TRY(check(git_index_conflict_iterator_new(&raw_it, index.get())));
    ConflictIterator it(raw_it);
    std::vector<ConflictFile> out;
    const git_index_entry *base = nullptr, *ours = nullptr, *theirs = nullptr;
    for (;;) {
        int rc = git_index_conflict_next(&base, &ours, &theirs, it.get());
        if (rc == GIT_ITEROVER) break;
        ORV_TRY(check(rc));
        const char* path = usable_path(ours);
        if (!path) path = usable_path(theirs);
        if (!path) path = usable_path(base);
        if (!path || !*path) continue;
        out.push_back({path, {side_id(base), side_id(ours), side_id(theirs)}, kind});
    }
    return out;
}

} // namespace orv::git
