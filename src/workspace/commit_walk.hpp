#pragma once
// The recent commits of a repository's HEAD, newest commit time first, as the activity feed
// and the stand-up reports read them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv::workspace {

struct HeadCommit {
    std::string oid;                         // 40 lower-case hexadecimal digits
    std::int64_t time = 0;                   // committer time, seconds since the Unix epoch
    std::optional<std::string> author_name;  // none when not valid UTF-8
    std::optional<std::string> author_email; // none when not valid UTF-8
    std::string summary;                     // empty when there is none or it is not valid UTF-8
};

// Hands `visit` the commits reachable from HEAD until it returns false, the history ends or
// `max_steps` commit ids were taken (0: no limit; an id whose commit cannot be read counts as a
// step and is passed over). A folder that is no repository, an unborn HEAD or a HEAD that is
// no commit gives nothing; a history that cannot be read further ends the walk.
void walk_head_commits(std::string_view repo_path, std::size_t max_steps,
                       const std::function<bool(const HeadCommit&)>& visit);

} // namespace orv::workspace
