#pragma once
// A repository's commits as counts for statistics: HEAD's commit, the commits tags lead to,
// and each commit of a range with its author, time, parents and per-file line counts.
// Blocking: callers run these on the blocking pool.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orv::git {

struct FileLineCounts {
    std::string path; // the new path, valid UTF-8
    std::int64_t additions = 0;
    std::int64_t deletions = 0;
};

struct CommitStats {
    std::string oid;
    std::string author_name; // texts that are not valid UTF-8 are empty
    std::string author_email;
    std::string summary;
    std::int64_t time = 0;     // committer time, seconds since the Unix epoch
    unsigned parent_count = 0; // the parents git sees: none at a shallow clone's boundary
    // Lines added and deleted per file (by path) against the first parent, or against the empty
    // tree for a root or boundary commit; none for a merge or a commit whose tree is unreadable.
    std::vector<FileLineCounts> files;
};

struct TagCommit {
    std::string name;
    std::string oid;       // the commit the tag leads to
    std::int64_t time = 0; // its committer time; 0 when the commit cannot be read
};

// HEAD's commit id; none when HEAD cannot be read (no commit yet). A HEAD that leads to no
// commit is a Git error.
Result<std::optional<std::string>> git_head_commit_oid(std::string_view repo_path);

// The tags whose names are valid UTF-8 and that lead to a commit, in libgit2's order.
Result<std::vector<TagCommit>> git_tag_commits(std::string_view repo_path);

// Hands `visit` each commit reachable from `from` but not from `hidden`, newest commit time
// first. A `hidden` id that cannot be used leaves the whole history to walk; a walk step or a
// commit that cannot be read is passed over; each is logged. Fails with the first failure of
// `visit`, or when a commit's difference cannot be computed.
Result<void> git_commit_stats_walk(std::string_view repo_path, std::string_view from,
                                   const std::optional<std::string>& hidden,
                                   const std::function<Result<void>(CommitStats&&)>& visit);

} // namespace orv::git
