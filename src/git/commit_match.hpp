#pragma once
// The history search's tests of one commit, over libgit2's handles: for the search itself and
// its tests.

#include <string_view>

#include <git2.h>

#include "git/shallow.hpp"

namespace orv::git {

// The matchers take a query already trimmed and ASCII-lowercased; each is false for "".
bool git_commit_matches_message(const git_commit* commit, std::string_view query);
bool git_commit_matches_author(const git_commit* commit, std::string_view query);
bool git_commit_matches_oid(const git_commit* commit, std::string_view query);
// A file changed against the first parent (or added, for a root commit or one at a shallow
// clone's boundary) whose old or new path contains the query.
bool git_commit_matches_path(git_repository* repo, const git_commit* commit, std::string_view query,
                             const ShallowCommits& shallow, bool ignore_submodules = false);

} // namespace orv::git
