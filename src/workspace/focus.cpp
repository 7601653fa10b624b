#include "workspace/focus.hpp"

#include "core/dates.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {

FocusModeState focus_mode_read() {
    return workspace_store_read([](const WorkspaceStore& s) { return s.focus_mode; });
}

Result<FocusModeState> focus_mode_write(std::optional<std::string> repo) {
    FocusModeState next;
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) {
        if (repo) {
            s.focus_mode.repo = std::move(repo);
            s.focus_mode.started_ts = dates::unix_ms_now();
        } else {
            s.focus_mode = FocusModeState{};
        }
        next = s.focus_mode;
    }));
    return next;
}

Result<RepoMeta> time_tracker_add(const std::string& repo, std::int64_t seconds) {
    if (seconds < 0 || seconds > 86'400) return fail(AppError::invalid("focus seconds must be between 0 and 86,400"));
    RepoMeta copy;
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) {
        auto& meta = s.repo_meta[repo];
        meta.focus_seconds += seconds;
        meta.last_focused_ts = dates::unix_ms_now();
        copy = meta;
    }));
    return copy;
}

PomodoroState pomodoro_read() {
    return workspace_store_read([](const WorkspaceStore& s) { return s.pomodoro; });
}

Result<PomodoroState> pomodoro_write(PomodoroState state) {
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) { s.pomodoro = state; }));
    return state;
}

} // namespace orv::workspace
