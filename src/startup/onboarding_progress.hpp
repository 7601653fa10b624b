#pragma once
// Tips handed out one at a time and achievements with their experience points: fixed
// catalogues, with what the user has met or earned kept in the onboarding state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::startup {

struct Tip {
    std::string id;
    std::string category;
    std::string headline;
    std::string body;
};
ORV_RECORD(Tip, field("id", &Tip::id), field("category", &Tip::category), field("headline", &Tip::headline),
           field("body", &Tip::body))

struct AchievementDef {
    std::string id;
    std::string title;
    std::string description;
    std::uint32_t xp = 0;
    std::string icon;
};
ORV_RECORD(AchievementDef, field("id", &AchievementDef::id), field("title", &AchievementDef::title),
           field("description", &AchievementDef::description), field("xp", &AchievementDef::xp),
           field("icon", &AchievementDef::icon))

struct AchievementCatalog {
    std::vector<AchievementDef> achievements;
};
ORV_RECORD(AchievementCatalog, field("achievements", &AchievementCatalog::achievements))

struct AchievementsProgress {
    AchievementCatalog catalog;
    std::vector<std::string> unlocked_ids;
    std::uint32_t xp = 0;
    std::uint32_t level = 1;
    std::uint32_t next_level_xp = 100;
};
ORV_RECORD(AchievementsProgress, field("catalog", &AchievementsProgress::catalog),
           field("unlocked_ids", &AchievementsProgress::unlocked_ids), field("xp", &AchievementsProgress::xp),
           field("level", &AchievementsProgress::level), field("next_level_xp", &AchievementsProgress::next_level_xp))

struct AwardResult {
    AchievementDef achievement;
    std::uint32_t xp = 0;
    bool level_up = false;
    std::uint32_t new_level = 1;
};
ORV_RECORD(AwardResult, field("achievement", &AwardResult::achievement), field("xp", &AwardResult::xp),
           field("level_up", &AwardResult::level_up), field("new_level", &AwardResult::new_level))

// The tip catalogue in display order.
std::vector<Tip> tips_list();
// The next tip the user has not met, recorded as met; none once every tip was met.
Result<std::optional<Tip>> tips_next();
// Records a tip as met without handing it out; any id is accepted.
Result<void> tips_dismiss(const std::string& id);

AchievementCatalog achievements_catalog();
Result<AchievementsProgress> achievements_progress();
// None when the achievement was awarded before; an id outside the catalogue is refused.
Result<std::optional<AwardResult>> achievements_award(const std::string& id);

} // namespace orv::startup
