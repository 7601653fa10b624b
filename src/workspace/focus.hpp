#pragma once
// Focus mode (one repository in focus, kept across restarts), per-repository focus time and
// the pomodoro timer's state, which the window drives and the store only keeps.

#include <cstdint>
#include <optional>
#include <string>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

struct FocusSetReq {
    std::optional<std::string> repo;
};
ORV_RECORD(FocusSetReq, field("repo", &FocusSetReq::repo));

FocusModeState focus_mode_read();
// A repository starts (or restarts) the focus now; none clears it. No time is credited.
Result<FocusModeState> focus_mode_write(std::optional<std::string> repo);
// Credits 0 to 86,400 seconds to the repository's record (made when missing) and stamps
// `last_focused_ts`; the updated record.
Result<RepoMeta> time_tracker_add(const std::string& repo, std::int64_t seconds);

PomodoroState pomodoro_read();
// Stores the record whole, unchecked.
Result<PomodoroState> pomodoro_write(PomodoroState state);

// The per-repository notebook's own pomodoro record of its global file, read here.
struct NotebookPomodoroState {
    bool running = false;
    std::int64_t started_epoch = 0;
    std::uint32_t work_minutes = 0;
    std::uint32_t break_minutes = 0;
    std::uint32_t phase = 0;
    std::uint32_t completed_cycles = 0;
};
ORV_RECORD_NAMED(NotebookPomodoroState, "PomodoroState", field("running", &NotebookPomodoroState::running),
                 field("started_epoch", &NotebookPomodoroState::started_epoch),
                 field("work_minutes", &NotebookPomodoroState::work_minutes),
                 field("break_minutes", &NotebookPomodoroState::break_minutes),
                 field("phase", &NotebookPomodoroState::phase),
                 field("completed_cycles", &NotebookPomodoroState::completed_cycles));

} // namespace orv::workspace
