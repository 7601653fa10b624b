#pragma once
// The commits reachable from one commit, newest commit time first, produced one at a time.
//
// This is the order of libgit2's time-sorted revision walk, but libgit2 reads the whole graph
// before it answers the first commit (seconds on a long history). This walk goes back in time
// with a queue like `git log` and hands a commit out as soon as no commit still to be found can
// be newer: the commit-graph's corrected commit dates bound the times of everything behind the
// queue, so a page of history costs about that page of commits. Without a commit-graph the
// bound is computed from the commits themselves, which reads the history once, as libgit2 does.
// Commits with equal times come in the order the walk finds them (libgit2's heap leaves that
// order unspecified; this is the order `git log` shows).

#include <memory>
#include <optional>

#include <git2.h>

#include "core/error.hpp"

namespace orv::git {

class TimeOrderedWalk {
public:
    TimeOrderedWalk(git_repository* repo, const git_oid& start);
    ~TimeOrderedWalk();
    TimeOrderedWalk(TimeOrderedWalk&&) noexcept;
    TimeOrderedWalk& operator=(TimeOrderedWalk&&) noexcept;

    // The next commit id; none once every reachable commit was handed out. A commit on the way
    // that cannot be read ends the walk with its Git error.
    Result<std::optional<git_oid>> next();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// HEAD's commit id as a revision walk would push it; the libgit2 code on failure (an unborn
// branch or a missing HEAD among them), with libgit2's error left set for error_from.
int head_commit_id(git_repository* repo, git_oid* out);

} // namespace orv::git
