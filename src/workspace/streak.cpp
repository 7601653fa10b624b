#include "workspace/streak.hpp"

#include <algorithm>
#include <limits>

#include "core/dates.hpp"
#include "core/folders.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {

Store<StreakInfo>& streak_store() {
    static Store<StreakInfo> store([]() -> Result<fs::path> { return ORV_TRY(folders::config_dir()) / "streak.json"; },
                                   [] {
                                       store::Options<StreakInfo> o;
                                       o.log_target = "orvane_lib::workspace::streak";
                                       o.failure_text = "streak load failed, starting from zero: ";
                                       o.failure_level = store::FailureLevel::Debug;
                                       o.keep_unreadable = true;
                                       return o;
                                   }());
    return store;
}

Result<StreakInfo> streak_load() { return streak_store().load_from_disk(); }

StreakInfo streak_read() { return streak_store().snapshot(); }

StreakInfo streak_after_commit(StreakInfo s, const std::string& today) {
    std::int32_t n = 1;
    if (s.last_commit_date) {
        if (*s.last_commit_date == today) {
            n = std::max(s.current_streak_days, 1);
        } else {
            auto last = dates::parse_iso_day(*s.last_commit_date);
            auto now = dates::parse_iso_day(today);
            if (last && now && *last == *now)
                n = std::max(s.current_streak_days, 1);
            else if (last && now && *now - *last == std::chrono::days(1))
                n = s.current_streak_days == std::numeric_limits<std::int32_t>::max() ? s.current_streak_days
                                                                                      : s.current_streak_days + 1;
        }
    }
    s.current_streak_days = n;
    s.longest_streak_days = std::max(s.longest_streak_days, n);
    s.last_commit_date = today;
    return s;
}

Result<StreakInfo> streak_record_commit() {
    const std::string today = dates::iso_day(std::chrono::system_clock::now());
    StreakInfo out;
    ORV_TRY(streak_store().write([&](StreakInfo& s) {
        s = streak_after_commit(s, today);
        out = s;
    }));
    return out;
}

} // namespace orv::workspace
