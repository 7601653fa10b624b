#pragma once
// The commit streak: consecutive UTC days with a recorded commit, kept in streak.json beside the
// workspace file, in memory behind its own lock.

#include <cstdint>
#include <optional>
#include <string>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/store.hpp"

namespace orv::workspace {

struct StreakInfo {
    std::int32_t current_streak_days = 0;
    std::int32_t longest_streak_days = 0;
    std::optional<std::string> last_commit_date; // "%Y-%m-%d", UTC
};
ORV_RECORD(StreakInfo, field("current_streak_days", &StreakInfo::current_streak_days),
           field("longest_streak_days", &StreakInfo::longest_streak_days),
           field("last_commit_date", &StreakInfo::last_commit_date));

// The shared streak: read on first use (a missing file is the zero record, not written; a
// damaged one too, and it is moved aside before the next note replaces it).
Store<StreakInfo>& streak_store();
// streak.json read afresh: the zero record when there is no file.
Result<StreakInfo> streak_load();
StreakInfo streak_read();
// Counts today (UTC) and writes the file; the in-memory record keeps the change on failure.
Result<StreakInfo> streak_record_commit();
// The record after a commit on `today`, both days "%Y-%m-%d".
StreakInfo streak_after_commit(StreakInfo s, const std::string& today);

} // namespace orv::workspace
