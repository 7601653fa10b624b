#include "workspace/activity.hpp"

#include <algorithm>
#include <deque>

#include "core/dates.hpp"
#include "core/locked.hpp"
#include "core/log.hpp"
#include "git/head_log.hpp"
#include "workspace/ids.hpp"
#include "workspace/store.hpp"

ORV_LOG_TARGET("orvane_lib::workspace::activity")

namespace orv::workspace {
namespace {

constexpr std::size_t kFeedRepos = 24;
constexpr std::size_t kStepsPerRepo = 20;

RwLocked<std::deque<ActivityEvent>>& activity_event_log() {
    static RwLocked<std::deque<ActivityEvent>> log;
    return log;
}

} // namespace

ActivityKind activity_kind_parse(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto& d = orv_enum_desc(static_cast<const ActivityKind*>(nullptr));
    int k = d.find(lower);
    return k < 0 ? ActivityKind::Custom : static_cast<ActivityKind>(d.values[static_cast<std::size_t>(k)]);
}

void activity_log_record(ActivityKind kind, std::string repo, std::optional<std::string> repo_path, std::string summary,
                         std::optional<std::string> detail) {
    ActivityEvent e{new_record_id("act"), dates::unix_ms_now(), kind,
                    std::move(repo),      std::move(repo_path), std::nullopt,
                    std::move(summary),   std::move(detail)};
    activity_event_log().write([&](std::deque<ActivityEvent>& log) {
        log.push_front(std::move(e));
        while (log.size() > kActivityLogMax)
            log.pop_back();
    });
}

std::vector<ActivityEvent> activity_log_snapshot() {
    return activity_event_log().read(
        [](const std::deque<ActivityEvent>& log) { return std::vector<ActivityEvent>(log.begin(), log.end()); });
}

ActivityFeed activity_feed_gather(std::int64_t now, std::uint32_t hours, std::uint64_t limit,
                                  const std::vector<ConfiguredRepo>& repos) {
    const std::int64_t window = hours == 0 ? 86'400'000 : std::int64_t{std::min<std::uint32_t>(hours, 720)} * 3'600'000;
    const std::size_t cap =
        limit == 0 ? kActivityLogMax : static_cast<std::size_t>(std::min<std::uint64_t>(limit, kActivityLogMax));
    ActivityFeed feed;
    feed.since_ts = now - window;

    activity_event_log().read([&](const std::deque<ActivityEvent>& log) {
        for (const auto& e : log)
            if (e.ts >= feed.since_ts) feed.events.push_back(e);
    });

    const std::int64_t cutoff_secs = feed.since_ts / 1000;
    for (std::size_t k = 0; k < repos.size() && k < kFeedRepos; ++k) {
        const auto& repo = repos[k];
        git::git_walk_head_commits(repo.path, kStepsPerRepo, [&](const git::HeadCommit& c) {
            if (c.time < cutoff_secs) return false;
            feed.events.push_back(ActivityEvent{"git-" + c.oid, c.time * 1000, ActivityKind::Commit, repo.name,
                                                repo.path, c.author_name, c.summary, std::nullopt});
            return true;
        });
    }

    std::stable_sort(feed.events.begin(), feed.events.end(),
                     [](const ActivityEvent& a, const ActivityEvent& b) { return a.ts > b.ts; });
    if (feed.events.size() > cap) feed.events.resize(cap);
    return feed;
}

ActivityFeed activity_feed_collect(std::uint32_t hours, std::uint64_t limit) {
    const std::int64_t now = dates::unix_ms_now();
    auto repos = configured_repos();
    if (!repos) lg().debug("activity feed without commits: {}", repos.error().display());
    return activity_feed_gather(now, hours, limit, repos ? *repos : std::vector<ConfiguredRepo>{});
}

} // namespace orv::workspace
