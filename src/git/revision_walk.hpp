#pragma once
// The revision walk of the history readers (log, search, graph readers, rebase previews,
// recent commits, analytics) and the ahead/behind count.
//
// In a complete repository this is libgit2's walk, unchanged. libgit2 1.5 cannot walk a
// shallow clone: it reads the parents of the boundary commits, which were never fetched, and
// fails. There the walk is our own, with libgit2's orders, over the parents git sees (none at
// the boundary), so the history ends where `git log` ends it.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include <git2.h>

#include "core/error.hpp"
#include "git/git.hpp"
#include "git/shallow.hpp"

namespace orv::git {

class RevisionWalk {
public:
    static Result<RevisionWalk> create(git_repository* repo);
    ~RevisionWalk();
    RevisionWalk(RevisionWalk&&) noexcept;
    RevisionWalk& operator=(RevisionWalk&&) noexcept;

    // As libgit2's walk: starting commits, hidden commits (with everything they reach) and the
    // GIT_SORT_* flags TIME, TOPOLOGICAL and REVERSE; all before the first `next`.
    Result<void> push(const git_oid& id);
    Result<void> hide(const git_oid& id);
    Result<void> sorting(unsigned int mode);

    // The next commit id; none at the end. A commit that cannot be read is its Git error.
    Result<std::optional<git_oid>> next();

    // The repository's shallow boundary, for readers that show a commit's parents.
    const ShallowCommits& shallow() const { return shallow_; }

private:
    struct Own;
    RevisionWalk(git_repository* repo, Revwalk walk);

    ShallowCommits shallow_;
    Revwalk libgit2_;          // a complete repository
    std::unique_ptr<Own> own_; // a shallow clone
};

// Commits reachable from `local` but not from `upstream` (ahead), and the other way round
// (behind).
Result<std::pair<std::size_t, std::size_t>> ahead_behind(git_repository* repo, const git_oid& local,
                                                         const git_oid& upstream);

} // namespace orv::git
