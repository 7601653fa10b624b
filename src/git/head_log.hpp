#pragma once
// HEAD's commits for the readers outside the history views: the log in `git log`'s order
// (history commands, recent commits) and a walk newest commit time first that its caller ends
// (activity feed, stand-up reports). Blocking.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::git {

// At most `limit` commits reachable from HEAD in libgit2's default walk order (the order of
// `git log`); an unborn or missing HEAD is an empty log. Unlike the history pages, a walk step
// or commit that cannot be read fails the log.
Result<std::vector<LogEntry>> git_head_log(std::string_view repo_path, std::uint32_t limit,
                                           InvalidText invalid = InvalidText::Empty);

struct HeadCommit {
    std::string oid;                         // 40 lower-case hexadecimal digits
    std::int64_t time = 0;                   // committer time, seconds since the Unix epoch
    std::optional<std::string> author_name;  // none when not valid UTF-8
    std::optional<std::string> author_email; // none when not valid UTF-8
    std::string summary;                     // empty when there is none or it is not valid UTF-8
};

// Hands `visit` the commits reachable from HEAD, newest commit time first, until it returns
// false, the history ends or `max_steps` commit ids were taken (0: no limit; an id whose
// commit cannot be read counts as a step and is passed over). A folder that is no repository,
// an unborn HEAD or a HEAD that is no commit gives nothing; a history that cannot be read
// further ends the walk.
void git_walk_head_commits(std::string_view repo_path, std::size_t max_steps,
                           const std::function<bool(const HeadCommit&)>& visit);

} // namespace orv::git
