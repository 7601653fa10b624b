// Commands of the workspace store and repository metadata.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <span>

#include "runtime/runtime.hpp"
#include "workspace/activity.hpp"
#include "workspace/export_import.hpp"
#include "workspace/focus.hpp"
#include "workspace/notebook.hpp"
#include "workspace/notifications.hpp"
#include "workspace/recent_actions.hpp"
#include "workspace/repo_meta.hpp"
#include "workspace/reports.hpp"
#include "workspace/smart_filters.hpp"
#include "workspace/store.hpp"
#include "workspace/streak.hpp"
#include "workspace/workspaces.hpp"

namespace orv::dispatch {
namespace {

namespace ws = orv::workspace;
using std::string;

Result<void> recent_action_push(ws::RecentActionPushReq req) {
    return runtime::block_on([&] { return ws::recent_action_append(ws::recent_action_stamp(std::move(req))); });
}

Result<ws::NotificationEntry> notification_add(ws::NotificationAddReq req) {
    return runtime::block_on([&] {
        return ws::notification_push(std::move(req.kind), req.title, std::move(req.body), std::move(req.repo),
                                     std::move(req.link));
    });
}

Result<ws::Workspace> workspace_save(ws::WorkspaceSaveReq req) {
    return runtime::block_on([&] { return ws::workspace_upsert(ws::workspace_from_save_req(std::move(req))); });
}

Result<std::uint64_t> workspace_import_json(const ws::WorkspaceImportReq& req) {
    return runtime::block_on([&] { return ws::workspace_import_document(req.json, req.replace); });
}

Result<ws::RepoMeta> repo_meta_tag_add(const ws::RepoTagReq& req) {
    return runtime::block_on([&] { return ws::repo_meta_add_tag(req.path, req.tag); });
}

Result<ws::RepoMeta> repo_meta_tag_remove(const ws::RepoTagReq& req) {
    return runtime::block_on([&] { return ws::repo_meta_remove_tag(req.path, req.tag); });
}

Result<ws::RepoMeta> repo_color_set(ws::RepoColorReq req) {
    return runtime::block_on([&] { return ws::repo_meta_set_color(req.path, std::move(req.color)); });
}

Result<ws::RepoMeta> repo_icon_set(ws::RepoIconReq req) {
    return runtime::block_on([&] { return ws::repo_meta_set_icon(req.path, std::move(req.icon)); });
}

Result<ws::RepoMeta> repo_notes_set(ws::RepoNotesReq req) {
    return runtime::block_on([&] { return ws::repo_meta_set_notes(req.path, std::move(req.notes)); });
}

ws::ActivityFeed activity_feed(const ws::ActivityFeedReq& req) {
    return runtime::block_on([&] { return ws::activity_feed_collect(req.hours, req.limit); });
}

Result<void> activity_record(ws::ActivityRecordReq req) {
    runtime::block_on([&] {
        ws::activity_log_record(ws::activity_kind_parse(req.kind), std::move(req.repo), std::move(req.repo_path),
                                std::move(req.summary), std::move(req.detail));
    });
    return {};
}

Result<ws::FocusModeState> focus_mode_set(ws::FocusSetReq req) {
    return runtime::block_on([&] { return ws::focus_mode_write(std::move(req.repo)); });
}

Result<ws::StandupView> standup_view(const ws::StandupReq& req) {
    return runtime::block_on([&] { return ws::eod_report_collect(req.hours, req.author); });
}

Result<ws::EndOfDayReport> eod_report(const ws::StandupReq& req) {
    return runtime::block_on([&] { return ws::eod_report_build(req.hours, req.author); });
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    command<activity_feed, "req">("activity_feed", 8, T, R),
    command<activity_record, "req">("activity_record", 8, T, R),
    command<eod_report, "req">("eod_report", 8, T, R),
    command<blocking<ws::focus_mode_read>>("focus_mode_get", 8, T, R),
    command<focus_mode_set, "req">("focus_mode_set", 8, T, R),
    command<notification_add, "req">("notification_add", 8, T, R),
    command<blocking<ws::notification_mark_dismissed>, "id">("notification_dismiss", 8, T, R),
    command<blocking<ws::notifications_collect>, "includeDismissed">("notifications_list", 8, T, R),
    command<blocking<ws::pomodoro_read>>("pomodoro_get", 8, T, R),
    command<blocking<ws::pomodoro_write>, "state">("pomodoro_set", 8, T, R),
    command<recent_action_push, "req">("recent_action_push", 8, T, R),
    command<blocking<ws::recent_actions_get>>("recent_actions_get", 8, T, R),
    command<repo_color_set, "req">("repo_color_set", 8, T, R),
    command<repo_icon_set, "req">("repo_icon_set", 8, T, R),
    command<blocking<ws::repo_journal_add>, "path", "body", "date">("repo_journal_add", 8, T, R),
    command<blocking<ws::repo_journal_entry_update>, "path", "id", "body">("repo_journal_update", 8, T, R),
    command<blocking<ws::repo_meta_apply_bulk_tag>, "op">("repo_meta_bulk_tag", 8, T, R),
    command<blocking<ws::repo_meta_lookup>, "path">("repo_meta_get", 8, T, R),
    command<blocking<ws::repo_meta_lookup_many>, "paths">("repo_meta_get_many", 8, T, R),
    command<repo_meta_tag_add, "req">("repo_meta_tag_add", 8, T, R),
    command<repo_meta_tag_remove, "req">("repo_meta_tag_remove", 8, T, R),
    command<repo_notes_set, "req">("repo_notes_set", 8, T, R),
    command<blocking<ws::repo_pin_add>, "path", "label", "url">("repo_pin_add", 8, T, R),
    command<blocking<ws::repo_pin_list>, "path">("repo_pin_list", 8, T, R),
    command<blocking<ws::repo_pin_remove>, "path", "id">("repo_pin_remove", 8, T, R),
    command<blocking<ws::repo_todo_add>, "path", "body">("repo_todo_add", 8, T, R),
    command<blocking<ws::repo_todo_list>, "path">("repo_todo_list", 8, T, R),
    command<blocking<ws::repo_todo_remove>, "path", "id">("repo_todo_remove", 8, T, R),
    command<blocking<ws::repo_todo_set_done>, "path", "id", "done">("repo_todo_set_done", 8, T, R),
    command<blocking<ws::smart_filter_create>, "name", "expression">("smart_filter_add", 8, T, R),
    command<blocking<ws::smart_filter_list>>("smart_filter_list", 8, T, R),
    command<blocking<ws::smart_filter_delete>, "id">("smart_filter_remove", 8, T, R),
    command<standup_view, "req">("standup_view", 8, T, R),
    command<blocking<ws::streak_read>>("streak_get", 8, T, R),
    command<blocking<ws::streak_record_commit>>("streak_note_commit", 8, T, R),
    command<blocking<ws::time_tracker_add>, "repo", "seconds">("time_tracker_tick", 8, T, R),
    command<blocking<ws::workspace_remove>, "id">("workspace_delete", 8, T, R),
    command<blocking<ws::workspace_export_document>>("workspace_export_json", 8, T, R),
    command<workspace_import_json, "req">("workspace_import_json", 8, T, R),
    command<blocking<ws::workspace_list>>("workspace_list", 8, T, R),
    command<workspace_save, "req">("workspace_save", 8, T, R),
    command<blocking<ws::workspace_activate>, "id">("workspace_set_active", 8, T, R),
    command<blocking<ws::workspace_store_snapshot>>("workspace_store_all", 8, T, R),
    command<blocking<ws::workspace_reorder>, "order">("workspace_update_order", 8, T, R),
};

} // namespace

std::span<const CommandEntry> workspace_commands() { return kCommands; }

} // namespace orv::dispatch
