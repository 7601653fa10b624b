#pragma once
// Records other parts of the program exchange about this area: the MCP bridge's tray badge,
// multi-clone, run-script and rebase-plan bodies, and the productivity store's recent files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "workspace/configured_repos.hpp"

namespace orv::workspace {

struct TrayBadgeSummary {
    std::uint32_t dirty_repos = 0;
    std::uint32_t ahead_repos = 0;
    std::uint32_t behind_repos = 0;
    std::uint32_t conflicted_repos = 0;
    std::uint32_t total_repos = 0;
    std::uint32_t unseen_notifications = 0;
    bool update_available = false;
};
ORV_RECORD(TrayBadgeSummary, field("dirty_repos", &TrayBadgeSummary::dirty_repos),
           field("ahead_repos", &TrayBadgeSummary::ahead_repos), field("behind_repos", &TrayBadgeSummary::behind_repos),
           field("conflicted_repos", &TrayBadgeSummary::conflicted_repos),
           field("total_repos", &TrayBadgeSummary::total_repos),
           field("unseen_notifications", &TrayBadgeSummary::unseen_notifications),
           field("update_available", &TrayBadgeSummary::update_available));

// The counts of one repository's status summary, as the repository list shows them.
struct RepoCounts {
    std::uint32_t staged = 0;
    std::uint32_t unstaged = 0;
    std::uint32_t untracked = 0;
    std::uint32_t conflicted = 0;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
};
using RepoCountsFn = std::function<Result<RepoCounts>(const std::string& repo_path)>;

// Counts the repositories by `counts` (one that fails counts in the total only) and the
// active notifications of the workspace store.
TrayBadgeSummary tray_badge_count(const std::vector<ConfiguredRepo>& repos, const RepoCountsFn& counts);
// The same over the configured repositories, each counted from its working tree and upstream.
Result<TrayBadgeSummary> tray_badge_summary();

struct MultiCloneOutcome {
    std::string url;
    bool ok = false;
    std::string destination;
    std::optional<std::string> error;
};
ORV_RECORD(MultiCloneOutcome, field("url", &MultiCloneOutcome::url), field("ok", &MultiCloneOutcome::ok),
           field("destination", &MultiCloneOutcome::destination), field("error", &MultiCloneOutcome::error));

struct MultiCloneResult {
    std::uint64_t ok_count = 0;
    std::uint64_t error_count = 0;
    std::vector<MultiCloneOutcome> outcomes;
};
ORV_RECORD(MultiCloneResult, field("ok_count", &MultiCloneResult::ok_count),
           field("error_count", &MultiCloneResult::error_count), field("outcomes", &MultiCloneResult::outcomes));

// The outcome of a clone task that did not complete.
MultiCloneOutcome multi_clone_task_failed(std::string failure);
// The result of the outcomes, counted, in request order.
MultiCloneResult multi_clone_result(std::vector<MultiCloneOutcome> outcomes);

struct DetectedRunScript {
    std::string label;
    std::string command;
    std::string source;
};
ORV_RECORD(DetectedRunScript, field("label", &DetectedRunScript::label), field("command", &DetectedRunScript::command),
           field("source", &DetectedRunScript::source));

// One step of the plan of the bridge's "/rebase/run" body; every member required.
struct RebaseStep {
    std::string oid;
    std::string short_oid;
    std::string action;
    std::string summary;
    std::string body;
};
ORV_RECORD(RebaseStep, field("oid", &RebaseStep::oid), field("short_oid", &RebaseStep::short_oid),
           field("action", &RebaseStep::action), field("summary", &RebaseStep::summary),
           field("body", &RebaseStep::body));

// An entry of the productivity store's recent files.
struct RecentFileEntry {
    std::string repo_path;
    std::string rel_path;
    std::int64_t ts = 0;
};
ORV_RECORD(RecentFileEntry, field("repo_path", &RecentFileEntry::repo_path),
           field("rel_path", &RecentFileEntry::rel_path), field("ts", &RecentFileEntry::ts));

// The MCP bridge's value form of a record: its members sorted by name at every level.
template <class T> Json value_form(const T& record) { return json::sorted(codec::encode(record)); }

} // namespace orv::workspace
