#include "startup/onboarding_progress.hpp"

#include <algorithm>
#include <limits>

#include "core/dates.hpp"
#include "startup/onboarding.hpp"

namespace orv::startup {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

std::uint32_t level_of(std::uint32_t xp) { return xp / 100 + 1; }

std::int64_t unix_now() { return std::max<std::int64_t>(0, dates::unix_secs_now()); }

} // namespace

std::vector<Tip> tips_list() {
    return {
        {"tip-palette", "navigation", "Ctrl+K is your friend",
         "Every action and every repo is reachable from one fuzzy search. Type 'fetch' to see fetch options, type a "
         "repo name to jump straight to it."},
        {"tip-status-filter", "navigation", "Filter the dashboard",
         "The filter pills above the grid (All / Dirty / Ahead / Behind / Clean / Conflicted) narrow what you see. "
         "Pair with the search box to find any repo in seconds."},
        {"tip-batch-fetch", "batch", "One Fetch covers every repo",
         "Click the cloud-download icon in the header to fetch all discovered repos in parallel. Great when you sit "
         "down in the morning and want to know what changed overnight."},
        {"tip-smart-push", "push", "Smart Push handles protected branches",
         "If a push fails because main is protected, ORV offers to spin off a feature branch and open a PR/MR for "
         "you. No more terminal gymnastics."},
        {"tip-stash-orphan", "stash", "Orphan stashes are flagged",
         "If you stash on a branch and then delete the branch, ORV tags the stash 'orphan' so you don't lose track. "
         "The Save to new branch action gives you a clean home for it."},
        {"tip-ops-log", "diagnostics", "Ctrl+` opens the operation log",
         "Every git command ORV runs writes its full output here. If a push 'silently does nothing', it almost "
         "certainly didn't, and the log will tell you why."},
        {"tip-cheat-sheet", "education", "Cheat-sheet on demand",
         "Forgot the exact git command? Hit Ctrl + / for a categorized cheat-sheet that explains the why next to each "
         "command."},
        {"tip-beginner-mode", "education", "Beginner mode is friendlier",
         "Settings > Onboarding > Beginner mode renames advanced verbs ('rebase' becomes 'tidy up history "
         "(advanced)') and adds a confirm to anything destructive."},
        {"tip-shortcut-overlay", "education", "Hold ? to see every shortcut",
         "Press and hold the ? key (or Shift+/) for a translucent overlay listing every keyboard shortcut grouped by "
         "area."},
        {"tip-help-drawer", "education", "Help drawer is a living manual",
         "Click the question-mark icon for the full Help drawer. Searchable, deep-linked to each feature, and updated "
         "every release."},
        {"tip-tutorial", "education", "Take the 5-minute tutorial",
         "Settings > Onboarding > Replay tutorial walks you through the dashboard, batch ops, settings, palette, and "
         "help in under 5 minutes."},
        {"tip-ai-bridge", "ai", "AI Copilot is optional but powerful",
         "Open Settings > AI Copilot to plug in a key. We never phone home and we redact secrets before any byte "
         "leaves your box."},
        {"tip-pomodoro", "productivity", "Try a Pomodoro before committing",
         "Settings > Productivity > Pomodoro runs a focused 25/5 timer right in ORV. Pairs nicely with Focus Mode on "
         "a single repo."},
        {"tip-streak", "productivity", "Streak counts your commit days",
         "Commit any day to extend the streak. Resets after a 36-hour gap. Look for the streak chip in the dashboard "
         "header."},
        {"tip-update-channel", "ops", "Updates are signed and quiet",
         "ORV silently checks for an update on launch. When one is ready, you get a small toast in the corner. "
         "Install on your own time."},
    };
}

Result<std::optional<Tip>> tips_next() {
    const auto tips = tips_list();
    const std::size_t n = tips.size();
    std::optional<Tip> chosen;
    ORV_TRY(onboarding_state_update([&](OnboardingState& s) -> Result<bool> {
        if (n == 0) return false;
        std::optional<std::size_t> pick;
        if (s.tips_seen.empty()) {
            pick = s.tip_cursor < n ? s.tip_cursor : 0;
        } else {
            // The cursor may point past the end (after the last tip, or a shorter catalogue).
            std::uint64_t c = s.tip_cursor;
            for (std::size_t step = 0; step < n && !pick; ++step, ++c) {
                if (c >= n) c = 0;
                if (!contains(s.tips_seen, tips[c].id)) pick = static_cast<std::size_t>(c);
            }
        }
        if (!pick) return false;
        chosen = tips[*pick];
        s.tips_seen.push_back(chosen->id);
        s.tip_cursor = *pick + 1;
        s.last_tip_ts = unix_now();
        return true;
    }));
    return chosen;
}

Result<void> tips_dismiss(const std::string& id) {
    ORV_TRY(onboarding_state_update([&](OnboardingState& s) -> Result<bool> {
        if (contains(s.tips_seen, id)) return false;
        s.tips_seen.push_back(id);
        return true;
    }));
    return {};
}

AchievementCatalog achievements_catalog() {
    return {{
        {"ach-first-commit", "First commit", "Committed code from inside ORV.", 25, "git-commit-horizontal"},
        {"ach-first-push", "First push", "Pushed a branch from inside ORV.", 25, "upload"},
        {"ach-batch-fetch", "All hands on deck", "Ran a batch fetch across every discovered repo.", 35,
         "cloud-download"},
        {"ach-stash-pop", "Save and restore", "Created a stash and popped it.", 30, "archive"},
        {"ach-conflict-resolved", "Conflict crusher", "Resolved a merge conflict via the resolver UI.", 75,
         "git-merge"},
        {"ach-cheat-sheet", "Cheat-sheet curious", "Opened the cheat-sheet at least once.", 10, "book-open"},
        {"ach-tutorial", "Onboarded", "Finished the interactive tutorial.", 50, "graduation-cap"},
        {"ach-beginner-mode", "Friendlier git", "Turned on beginner mode.", 10, "shield"},
        {"ach-pro-mode", "Power user", "Turned on pro mode.", 10, "zap"},
        {"ach-sandbox", "Lab rat", "Built a sandbox repo and tried out a lesson.", 25, "beaker"},
        {"ach-shortcuts", "Keyboard fluent", "Used 5 different keyboard shortcuts in one session.", 30, "keyboard"},
        {"ach-streak-3", "On a roll", "Three-day commit streak.", 50, "flame"},
        {"ach-streak-7", "Weekly habit", "Seven-day commit streak.", 100, "flame"},
        {"ach-streak-30", "Month strong", "Thirty-day commit streak.", 300, "flame"},
        {"ach-level-2", "Level 2", "Earned 100 XP.", 0, "star"},
        {"ach-level-5", "Level 5", "Earned 500 XP.", 0, "star"},
        {"ach-level-10", "Level 10", "Earned 1000 XP.", 0, "star"},
        {"ach-multi-repo", "Multi-tasker", "Switched between 5+ repos in a session.", 25, "layers"},
        {"ach-rebase-survivor", "Rebase survivor", "Completed an interactive rebase.", 100, "git-branch"},
        {"ach-help-master", "Knows the docs", "Opened the Help drawer 5 times.", 15, "help-circle"},
    }};
}

Result<AchievementsProgress> achievements_progress() {
    auto s = ORV_TRY(onboarding_state_read());
    const std::uint32_t level = level_of(s.xp);
    // Widened: the level after the largest total lies beyond 32 bits of points.
    const auto next = std::min<std::uint64_t>(std::uint64_t{level} * 100, std::numeric_limits<std::uint32_t>::max());
    return AchievementsProgress{achievements_catalog(), std::move(s.achievements_unlocked), s.xp, level,
                                static_cast<std::uint32_t>(next)};
}

Result<std::optional<AwardResult>> achievements_award(const std::string& id) {
    std::optional<AwardResult> result;
    ORV_TRY(onboarding_state_update([&](OnboardingState& s) -> Result<bool> {
        // Already earned comes first: an id a hand-edited file lists is no error.
        if (contains(s.achievements_unlocked, id)) return false;
        auto catalog = achievements_catalog().achievements;
        auto it = std::find_if(catalog.begin(), catalog.end(), [&](const AchievementDef& a) { return a.id == id; });
        if (it == catalog.end()) return fail(AppError::invalid("unknown achievement `" + id + "`"));
        const std::uint32_t old_xp = s.xp;
        const std::uint64_t sum = std::uint64_t{old_xp} + it->xp;
        const auto new_xp =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
        s.xp = new_xp;
        s.achievements_unlocked.push_back(id);
        result = AwardResult{*it, new_xp, new_xp / 100 > old_xp / 100, level_of(new_xp)};
        return true;
    }));
    return result;
}

} // namespace orv::startup
