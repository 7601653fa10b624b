#include "workspace/shared_records.hpp"

#include "core/log.hpp"
#include "git/remotes.hpp"
#include "git/status.hpp"
#include "workspace/notifications.hpp"

ORV_LOG_TARGET("orvane_lib::workspace::shared_records")

namespace orv::workspace {
namespace {

// Commits HEAD's branch is ahead of and behind its upstream; zero without an upstream.
void upstream_counts(std::string_view path, RepoCounts& out) {
    auto counts = git::git_head_ahead_behind(path);
    if (!counts) {
        lg().debug("no ahead/behind count for {}: {}", path, counts.error().display());
        return;
    }
    if (!*counts) return;
    out.ahead = (*counts)->ahead;
    out.behind = (*counts)->behind;
}

Result<RepoCounts> repo_counts(const std::string& path) {
    auto status = ORV_TRY(git::git_status_entries(path));
    RepoCounts c;
    c.staged = static_cast<std::uint32_t>(status.staged.size());
    c.unstaged = static_cast<std::uint32_t>(status.unstaged.size());
    c.untracked = static_cast<std::uint32_t>(status.untracked.size());
    c.conflicted = static_cast<std::uint32_t>(status.conflicted.size());
    upstream_counts(path, c);
    return c;
}

} // namespace

TrayBadgeSummary tray_badge_count(const std::vector<ConfiguredRepo>& repos, const RepoCountsFn& counts) {
    TrayBadgeSummary s;
    for (const auto& repo : repos) {
        ++s.total_repos;
        auto c = counts(repo.path);
        if (!c) continue;
        if (c->staged + c->unstaged + c->untracked + c->conflicted > 0) ++s.dirty_repos;
        if (c->ahead > 0) ++s.ahead_repos;
        if (c->behind > 0) ++s.behind_repos;
        if (c->conflicted > 0) ++s.conflicted_repos;
    }
    s.unseen_notifications = static_cast<std::uint32_t>(notifications_collect(false).size());
    s.update_available = false;
    return s;
}

Result<TrayBadgeSummary> tray_badge_summary() {
    auto repos = ORV_TRY(configured_repos());
    return tray_badge_count(repos, repo_counts);
}

MultiCloneOutcome multi_clone_task_failed(std::string failure) {
    return MultiCloneOutcome{"", false, "", std::move(failure)};
}

MultiCloneResult multi_clone_result(std::vector<MultiCloneOutcome> outcomes) {
    MultiCloneResult r;
    for (const auto& o : outcomes)
        ++(o.ok ? r.ok_count : r.error_count);
    r.outcomes = std::move(outcomes);
    return r;
}

} // namespace orv::workspace
