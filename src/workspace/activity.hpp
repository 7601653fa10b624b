#pragma once
// The activity feed: recent commits of the configured repositories merged with the events
// recorded since the program started (an in-memory log of at most 500, newest first).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "workspace/configured_repos.hpp"

namespace orv::workspace {

enum class ActivityKind : std::uint8_t {
    Commit,
    Push,
    Pull,
    Fetch,
    Branch,
    Tag,
    Stash,
    Merge,
    Rebase,
    Conflict,
    Note,
    Todo,
    Custom
};
ORV_ENUM(ActivityKind, {ActivityKind::Commit, "commit"}, {ActivityKind::Push, "push"}, {ActivityKind::Pull, "pull"},
         {ActivityKind::Fetch, "fetch"}, {ActivityKind::Branch, "branch"}, {ActivityKind::Tag, "tag"},
         {ActivityKind::Stash, "stash"}, {ActivityKind::Merge, "merge"}, {ActivityKind::Rebase, "rebase"},
         {ActivityKind::Conflict, "conflict"}, {ActivityKind::Note, "note"}, {ActivityKind::Todo, "todo"},
         {ActivityKind::Custom, "custom"});

struct ActivityEvent {
    std::string id;
    std::int64_t ts = 0;
    ActivityKind kind = ActivityKind::Custom;
    std::string repo;
    std::optional<std::string> repo_path;
    std::optional<std::string> author;
    std::string summary;
    std::optional<std::string> detail;
};
ORV_RECORD(ActivityEvent, field("id", &ActivityEvent::id), field("ts", &ActivityEvent::ts),
           field("kind", &ActivityEvent::kind), field("repo", &ActivityEvent::repo),
           field("repo_path", &ActivityEvent::repo_path), field("author", &ActivityEvent::author),
           field("summary", &ActivityEvent::summary), field("detail", &ActivityEvent::detail));

struct ActivityFeed {
    std::int64_t since_ts = 0;
    std::vector<ActivityEvent> events; // newest first
};
ORV_RECORD(ActivityFeed, field("since_ts", &ActivityFeed::since_ts), field("events", &ActivityFeed::events));

struct ActivityFeedReq {
    std::uint32_t hours = 0;
    std::uint64_t limit = 0;
};
ORV_RECORD(ActivityFeedReq, field("hours", &ActivityFeedReq::hours).defaulted(),
           field("limit", &ActivityFeedReq::limit).defaulted());

struct ActivityRecordReq {
    std::string kind;
    std::string repo;
    std::optional<std::string> repo_path;
    std::string summary;
    std::optional<std::string> detail;
};
ORV_RECORD(ActivityRecordReq, field("kind", &ActivityRecordReq::kind), field("repo", &ActivityRecordReq::repo),
           field("repo_path", &ActivityRecordReq::repo_path), field("summary", &ActivityRecordReq::summary),
           field("detail", &ActivityRecordReq::detail));

inline constexpr std::size_t kActivityLogMax = 500;

// ASCII case aside, one of the twelve named kinds; anything else is custom.
ActivityKind activity_kind_parse(std::string_view text);
// Puts a new event ("act-" id, now, no author) at the front of the log, keeping the newest 500.
void activity_log_record(ActivityKind kind, std::string repo, std::optional<std::string> repo_path, std::string summary,
                         std::optional<std::string> detail);
// The recorded events, newest first.
std::vector<ActivityEvent> activity_log_snapshot();

// The feed of the window `hours` (0: 24, at most 720) ending now, at most `limit` events
// (0 or over 500: 500); commits come from the configured repositories. Never fails.
ActivityFeed activity_feed_collect(std::uint32_t hours, std::uint64_t limit);
// The same over the given repositories and clock (the first 24 repositories are walked).
ActivityFeed activity_feed_gather(std::int64_t now, std::uint32_t hours, std::uint64_t limit,
                                  const std::vector<ConfiguredRepo>& repos);

} // namespace orv::workspace
