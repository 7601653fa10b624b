#pragma once
// A commit read through libgit2 as the git layer's log entry; for the git layer's own readers,
// which hold the libgit2 handles.

#include <git2.h>

#include "git/records.hpp"

namespace orv::git {

class ShallowCommits;

// The log entry of a commit; a commit at a shallow clone's boundary has no parents, as git
// shows it. Never fails.
LogEntry git_commit_log_entry(const git_commit* commit, const ShallowCommits& shallow,
                              InvalidText invalid = InvalidText::Empty);

} // namespace orv::git
