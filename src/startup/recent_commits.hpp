#pragma once
// The newest commits reachable from a repository's HEAD, without the git command line; for the
// features that want a repository's latest work (suggestions, digests, release texts).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::startup {

using CommitEntry = git::LogEntry;

// Up to `limit` commits from HEAD in libgit2's default walk order; a repository without a
// commit (unborn or missing HEAD) has none. Texts that are not valid UTF-8 have their bad
// sequences replaced. Blocking.
Result<std::vector<CommitEntry>> recent_head_commits(std::string_view repo_path, std::uint32_t limit);

} // namespace orv::startup
