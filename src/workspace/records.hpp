#pragma once
// The records of the workspace store file, workspace.json. Every record writes all of its
// members, absent values as null; reading skips unknown keys and refuses repeated ones.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"

namespace orv::workspace {

struct Workspace {
    std::string id;
    std::string name;
    std::optional<std::string> color;
    std::optional<std::string> icon;
    std::vector<std::string> included_repos;
    std::vector<std::string> tags_filter;
    std::string sort_key = "recent";
    std::vector<std::string> custom_order;
    std::optional<std::string> default_status_filter;
    std::int64_t created_ts = 0;
};
ORV_RECORD(Workspace, field("id", &Workspace::id), field("name", &Workspace::name), field("color", &Workspace::color),
           field("icon", &Workspace::icon), field("included_repos", &Workspace::included_repos).defaulted(),
           field("tags_filter", &Workspace::tags_filter).defaulted(),
           field("sort_key", &Workspace::sort_key).defaulted(),
           field("custom_order", &Workspace::custom_order).defaulted(),
           field("default_status_filter", &Workspace::default_status_filter),
           field("created_ts", &Workspace::created_ts).defaulted());

struct TodoItem {
    std::string id;
    std::string body;
    bool done = false;
    std::int64_t created_ts = 0;
    std::optional<std::int64_t> completed_ts;
};
ORV_RECORD(TodoItem, field("id", &TodoItem::id), field("body", &TodoItem::body),
           field("done", &TodoItem::done).defaulted(), field("created_ts", &TodoItem::created_ts).defaulted(),
           field("completed_ts", &TodoItem::completed_ts).defaulted());

struct JournalEntry {
    std::string id;
    std::string date;
    std::string body;
    std::int64_t created_ts = 0;
    std::int64_t updated_ts = 0;
};
ORV_RECORD(JournalEntry, field("id", &JournalEntry::id), field("date", &JournalEntry::date),
           field("body", &JournalEntry::body), field("created_ts", &JournalEntry::created_ts),
           field("updated_ts", &JournalEntry::updated_ts));

struct PinnedDoc {
    std::string id;
    std::string label;
    std::string url;
    std::int64_t created_ts = 0;
};
ORV_RECORD(PinnedDoc, field("id", &PinnedDoc::id), field("label", &PinnedDoc::label), field("url", &PinnedDoc::url),
           field("created_ts", &PinnedDoc::created_ts));

struct RepoMeta {
    std::vector<std::string> tags;
    std::optional<std::string> color;
    std::optional<std::string> icon;
    std::string notes;
    std::vector<TodoItem> todos;
    std::vector<JournalEntry> journal;
    std::vector<PinnedDoc> pins;
    std::int64_t focus_seconds = 0;
    std::optional<std::int64_t> last_focused_ts;
};
ORV_RECORD(RepoMeta, field("tags", &RepoMeta::tags).defaulted(), field("color", &RepoMeta::color).defaulted(),
           field("icon", &RepoMeta::icon).defaulted(), field("notes", &RepoMeta::notes).defaulted(),
           field("todos", &RepoMeta::todos).defaulted(), field("journal", &RepoMeta::journal).defaulted(),
           field("pins", &RepoMeta::pins).defaulted(), field("focus_seconds", &RepoMeta::focus_seconds).defaulted(),
           field("last_focused_ts", &RepoMeta::last_focused_ts).defaulted());

struct SmartFilter {
    std::string id;
    std::string name;
    std::string expression;
    std::int64_t created_ts = 0;
};
ORV_RECORD(SmartFilter, field("id", &SmartFilter::id), field("name", &SmartFilter::name),
           field("expression", &SmartFilter::expression), field("created_ts", &SmartFilter::created_ts).defaulted());

struct NotificationEntry {
    std::string id;
    std::string kind;
    std::optional<std::string> repo;
    std::string title;
    std::string body;
    std::int64_t created_ts = 0;
    std::optional<std::int64_t> dismissed_ts;
    std::optional<std::string> link;
};
ORV_RECORD(NotificationEntry, field("id", &NotificationEntry::id), field("kind", &NotificationEntry::kind),
           field("repo", &NotificationEntry::repo), field("title", &NotificationEntry::title),
           field("body", &NotificationEntry::body), field("created_ts", &NotificationEntry::created_ts),
           field("dismissed_ts", &NotificationEntry::dismissed_ts), field("link", &NotificationEntry::link));

enum class PomodoroPhase : std::uint8_t { Idle, Focus, ShortBreak, LongBreak };
// The first spelling of each phase is the written one; the run-together ones are read too.
ORV_ENUM(PomodoroPhase, {PomodoroPhase::Idle, "idle"}, {PomodoroPhase::Focus, "focus"},
         {PomodoroPhase::ShortBreak, "short_break"}, {PomodoroPhase::ShortBreak, "shortbreak"},
         {PomodoroPhase::LongBreak, "long_break"}, {PomodoroPhase::LongBreak, "longbreak"});

struct PomodoroState {
    PomodoroPhase phase = PomodoroPhase::Idle;
    std::optional<std::int64_t> started_ts;
    std::int64_t planned_seconds = 1500;
    std::int32_t completed_focus_cycles = 0;
};
ORV_RECORD(PomodoroState, field("phase", &PomodoroState::phase), field("started_ts", &PomodoroState::started_ts),
           field("planned_seconds", &PomodoroState::planned_seconds),
           field("completed_focus_cycles", &PomodoroState::completed_focus_cycles));

struct FocusModeState {
    std::optional<std::string> repo;
    std::optional<std::int64_t> started_ts;
};
ORV_RECORD(FocusModeState, field("repo", &FocusModeState::repo), field("started_ts", &FocusModeState::started_ts));

struct RecentAction {
    std::int64_t ts = 0;
    std::string op;
    std::optional<std::string> repo;
    std::optional<std::string> detail;
};
ORV_RECORD(RecentAction, field("ts", &RecentAction::ts), field("op", &RecentAction::op),
           field("repo", &RecentAction::repo), field("detail", &RecentAction::detail));

struct WorkspaceStore {
    std::uint32_t schema_version = 0;
    std::optional<std::string> active_workspace_id;
    std::vector<Workspace> workspaces;
    std::map<std::string, RepoMeta> repo_meta;
    std::vector<SmartFilter> smart_filters;
    std::vector<NotificationEntry> notifications;
    std::map<std::string, std::string> pipeline_watch;
    PomodoroState pomodoro;
    FocusModeState focus_mode;
    std::vector<RecentAction> recent_actions;
};
ORV_RECORD(WorkspaceStore, field("schema_version", &WorkspaceStore::schema_version).defaulted(),
           field("active_workspace_id", &WorkspaceStore::active_workspace_id),
           field("workspaces", &WorkspaceStore::workspaces).defaulted(),
           field("repo_meta", &WorkspaceStore::repo_meta).defaulted(),
           field("smart_filters", &WorkspaceStore::smart_filters).defaulted(),
           field("notifications", &WorkspaceStore::notifications).defaulted(),
           field("pipeline_watch", &WorkspaceStore::pipeline_watch).defaulted(),
           field("pomodoro", &WorkspaceStore::pomodoro).defaulted(),
           field("focus_mode", &WorkspaceStore::focus_mode).defaulted(),
           field("recent_actions", &WorkspaceStore::recent_actions).defaulted());

} // namespace orv::workspace
