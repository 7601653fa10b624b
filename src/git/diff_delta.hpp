#pragma once
// libgit2's differences as the git layer reads them: a commit against its first parent, any
// delta as a status entry, and the content lines of a patch. For the git layer's own readers.

#include <string>
#include <string_view>

#include <git2.h>

#include "core/error.hpp"
#include "git/git.hpp"
#include "git/records.hpp"

namespace orv::git {

// The difference from a commit's first parent (or the empty tree) to the commit: three context
// lines, submodules ignored, renames and copies found. An empty revision means HEAD.
Result<Diff> git_commit_first_parent_diff(git_repository* repo, std::string_view revision);

// One delta of any difference as a status entry (new path, or old path when it has none).
StatusEntry status_entry_from_delta(const git_diff_delta& delta);

// A per-file callback for git_diff_foreach: appends status_entry_from_delta of each delta to
// the std::vector<StatusEntry> that `payload` points at and continues the walk.
int status_entry_collect(const git_diff_delta* delta, float progress, void* payload);

// "+", "-" or " " for a content line of a patch; 0 for headers, binary notices and end-of-file marks.
char diff_line_prefix(const git_diff_line* line);
// Appends a content line as its prefix and its text (the text left out when not valid UTF-8).
void append_diff_content_line(std::string& out, const git_diff_line* line);

} // namespace orv::git
