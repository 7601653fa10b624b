// Commands of the workspace store and repository metadata.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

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

// A body that cannot fail, as a Result.
template <class F> auto ok(F&& fn) {
    return [fn = std::forward<F>(fn)]() { return Result<decltype(fn())>(fn()); };
}

Result<Json> workspace_store_all(Ctx&, const Args&) { return encode_blocking(ok(ws::workspace_store_snapshot)); }

Result<Json> recent_action_push(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::RecentActionPushReq>("req"));
    return encode_blocking([&] { return ws::recent_action_append(ws::recent_action_stamp(std::move(req))); });
}

Result<Json> recent_actions_get(Ctx&, const Args&) { return encode_blocking(ok(ws::recent_actions_get)); }

Result<Json> notifications_list(Ctx&, const Args& a) {
    auto all = ORV_TRY(a.get<bool>("includeDismissed"));
    return encode_blocking(ok([all] { return ws::notifications_collect(all); }));
}

Result<Json> notification_add(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::NotificationAddReq>("req"));
    return encode_blocking([&] {
        return ws::notification_push(std::move(req.kind), req.title, std::move(req.body), std::move(req.repo),
                                     std::move(req.link));
    });
}

Result<Json> notification_dismiss(Ctx&, const Args& a) {
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return ws::notification_mark_dismissed(id); });
}

Result<Json> workspace_list(Ctx&, const Args&) { return encode_blocking(ok(ws::workspace_list)); }

Result<Json> workspace_save(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::WorkspaceSaveReq>("req"));
    return encode_blocking([&] { return ws::workspace_upsert(ws::workspace_from_save_req(std::move(req))); });
}

Result<Json> workspace_delete(Ctx&, const Args& a) {
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return ws::workspace_remove(id); });
}

Result<Json> workspace_set_active(Ctx&, const Args& a) {
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return ws::workspace_activate(id); });
}

Result<Json> workspace_update_order(Ctx&, const Args& a) {
    auto order = ORV_TRY(a.get<std::vector<string>>("order"));
    return encode_blocking([&] { return ws::workspace_reorder(order); });
}

Result<Json> workspace_export_json(Ctx&, const Args&) { return encode_blocking(ws::workspace_export_document); }

Result<Json> workspace_import_json(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::WorkspaceImportReq>("req"));
    return encode_blocking([&] { return ws::workspace_import_document(req.json, req.replace); });
}

Result<Json> repo_meta_get(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking(ok([&] { return ws::repo_meta_lookup(path); }));
}

Result<Json> repo_meta_get_many(Ctx&, const Args& a) {
    auto paths = ORV_TRY(a.get<std::vector<string>>("paths"));
    return encode_blocking(ok([&] { return ws::repo_meta_lookup_many(paths); }));
}

Result<Json> repo_meta_tag_add(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::RepoTagReq>("req"));
    return encode_blocking([&] { return ws::repo_meta_add_tag(req.path, req.tag); });
}

Result<Json> repo_meta_tag_remove(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::RepoTagReq>("req"));
    return encode_blocking([&] { return ws::repo_meta_remove_tag(req.path, req.tag); });
}

Result<Json> repo_meta_bulk_tag(Ctx&, const Args& a) {
    auto op = ORV_TRY(a.get<ws::BulkTagOp>("op"));
    return encode_blocking([&] { return ws::repo_meta_apply_bulk_tag(op); });
}

Result<Json> repo_color_set(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::RepoColorReq>("req"));
    return encode_blocking([&] { return ws::repo_meta_set_color(req.path, std::move(req.color)); });
}

Result<Json> repo_icon_set(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::RepoIconReq>("req"));
    return encode_blocking([&] { return ws::repo_meta_set_icon(req.path, std::move(req.icon)); });
}

Result<Json> repo_notes_set(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::RepoNotesReq>("req"));
    return encode_blocking([&] { return ws::repo_meta_set_notes(req.path, std::move(req.notes)); });
}

Result<Json> repo_todo_list(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking(ok([&] { return ws::repo_todo_list(path); }));
}

Result<Json> repo_todo_add(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto body = ORV_TRY(a.get<string>("body"));
    return encode_blocking([&] { return ws::repo_todo_add(path, body); });
}

Result<Json> repo_todo_set_done(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto id = ORV_TRY(a.get<string>("id"));
    auto done = ORV_TRY(a.get<bool>("done"));
    return encode_blocking([&] { return ws::repo_todo_set_done(path, id, done); });
}

Result<Json> repo_todo_remove(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return ws::repo_todo_remove(path, id); });
}

Result<Json> repo_journal_add(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto body = ORV_TRY(a.get<string>("body"));
    auto date = ORV_TRY(a.get<std::optional<string>>("date"));
    return encode_blocking([&] { return ws::repo_journal_add(path, body, std::move(date)); });
}

Result<Json> repo_journal_update(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto id = ORV_TRY(a.get<string>("id"));
    auto body = ORV_TRY(a.get<string>("body"));
    return encode_blocking([&] { return ws::repo_journal_entry_update(path, id, std::move(body)); });
}

Result<Json> repo_pin_list(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    return encode_blocking(ok([&] { return ws::repo_pin_list(path); }));
}

Result<Json> repo_pin_add(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto label = ORV_TRY(a.get<string>("label"));
    auto url = ORV_TRY(a.get<string>("url"));
    return encode_blocking([&] { return ws::repo_pin_add(path, label, url); });
}

Result<Json> repo_pin_remove(Ctx&, const Args& a) {
    auto path = ORV_TRY(a.get<string>("path"));
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return ws::repo_pin_remove(path, id); });
}

Result<Json> smart_filter_list(Ctx&, const Args&) { return encode_blocking(ok(ws::smart_filter_list)); }

Result<Json> smart_filter_add(Ctx&, const Args& a) {
    auto name = ORV_TRY(a.get<string>("name"));
    auto expression = ORV_TRY(a.get<string>("expression"));
    return encode_blocking([&] { return ws::smart_filter_create(name, expression); });
}

Result<Json> smart_filter_remove(Ctx&, const Args& a) {
    auto id = ORV_TRY(a.get<string>("id"));
    return encode_blocking([&] { return ws::smart_filter_delete(id); });
}

Result<Json> activity_feed(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::ActivityFeedReq>("req"));
    return encode_blocking(ok([&] { return ws::activity_feed_collect(req.hours, req.limit); }));
}

Result<Json> activity_record(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::ActivityRecordReq>("req"));
    return encode_blocking([&]() -> Result<void> {
        ws::activity_log_record(ws::activity_kind_parse(req.kind), std::move(req.repo), std::move(req.repo_path),
                                std::move(req.summary), std::move(req.detail));
        return {};
    });
}

Result<Json> focus_mode_get(Ctx&, const Args&) { return encode_blocking(ok(ws::focus_mode_read)); }

Result<Json> focus_mode_set(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::FocusSetReq>("req"));
    return encode_blocking([&] { return ws::focus_mode_write(std::move(req.repo)); });
}

Result<Json> time_tracker_tick(Ctx&, const Args& a) {
    auto repo = ORV_TRY(a.get<string>("repo"));
    auto seconds = ORV_TRY(a.get<std::int64_t>("seconds"));
    return encode_blocking([&] { return ws::time_tracker_add(repo, seconds); });
}

Result<Json> pomodoro_get(Ctx&, const Args&) { return encode_blocking(ok(ws::pomodoro_read)); }

Result<Json> pomodoro_set(Ctx&, const Args& a) {
    auto state = ORV_TRY(a.get<ws::PomodoroState>("state"));
    return encode_blocking([&] { return ws::pomodoro_write(state); });
}

Result<Json> streak_get(Ctx&, const Args&) { return encode_blocking(ok(ws::streak_read)); }

Result<Json> streak_note_commit(Ctx&, const Args&) { return encode_blocking(ws::streak_record_commit); }

Result<Json> standup_view(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::StandupReq>("req"));
    return encode_blocking([&] { return ws::eod_report_collect(req.hours, req.author); });
}

Result<Json> eod_report(Ctx&, const Args& a) {
    auto req = ORV_TRY(a.get<ws::StandupReq>("req"));
    return encode_blocking([&] { return ws::eod_report_build(req.hours, req.author); });
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    {"activity_feed", 8, T, R, activity_feed},
    {"activity_record", 8, T, R, activity_record},
    {"eod_report", 8, T, R, eod_report},
    {"focus_mode_get", 8, T, R, focus_mode_get},
    {"focus_mode_set", 8, T, R, focus_mode_set},
    {"notification_add", 8, T, R, notification_add},
    {"notification_dismiss", 8, T, R, notification_dismiss},
    {"notifications_list", 8, T, R, notifications_list},
    {"pomodoro_get", 8, T, R, pomodoro_get},
    {"pomodoro_set", 8, T, R, pomodoro_set},
    {"recent_action_push", 8, T, R, recent_action_push},
    {"recent_actions_get", 8, T, R, recent_actions_get},
    {"repo_color_set", 8, T, R, repo_color_set},
    {"repo_icon_set", 8, T, R, repo_icon_set},
    {"repo_journal_add", 8, T, R, repo_journal_add},
    {"repo_journal_update", 8, T, R, repo_journal_update},
    {"repo_meta_bulk_tag", 8, T, R, repo_meta_bulk_tag},
    {"repo_meta_get", 8, T, R, repo_meta_get},
    {"repo_meta_get_many", 8, T, R, repo_meta_get_many},
    {"repo_meta_tag_add", 8, T, R, repo_meta_tag_add},
    {"repo_meta_tag_remove", 8, T, R, repo_meta_tag_remove},
    {"repo_notes_set", 8, T, R, repo_notes_set},
    {"repo_pin_add", 8, T, R, repo_pin_add},
    {"repo_pin_list", 8, T, R, repo_pin_list},
    {"repo_pin_remove", 8, T, R, repo_pin_remove},
    {"repo_todo_add", 8, T, R, repo_todo_add},
    {"repo_todo_list", 8, T, R, repo_todo_list},
    {"repo_todo_remove", 8, T, R, repo_todo_remove},
    {"repo_todo_set_done", 8, T, R, repo_todo_set_done},
    {"smart_filter_add", 8, T, R, smart_filter_add},
    {"smart_filter_list", 8, T, R, smart_filter_list},
    {"smart_filter_remove", 8, T, R, smart_filter_remove},
    {"standup_view", 8, T, R, standup_view},
    {"streak_get", 8, T, R, streak_get},
    {"streak_note_commit", 8, T, R, streak_note_commit},
    {"time_tracker_tick", 8, T, R, time_tracker_tick},
    {"workspace_delete", 8, T, R, workspace_delete},
    {"workspace_export_json", 8, T, R, workspace_export_json},
    {"workspace_import_json", 8, T, R, workspace_import_json},
    {"workspace_list", 8, T, R, workspace_list},
    {"workspace_save", 8, T, R, workspace_save},
    {"workspace_set_active", 8, T, R, workspace_set_active},
    {"workspace_store_all", 8, T, R, workspace_store_all},
    {"workspace_update_order", 8, T, R, workspace_update_order},
};

} // namespace

std::span<const CommandEntry> workspace_commands() { return kCommands; }

} // namespace orv::dispatch
