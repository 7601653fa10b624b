#pragma once
// The AI budget file, budget.toml in the AI data folder: the user's limits and the usage of
// each UTC day.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::ai {

struct BudgetLimits {
    std::uint64_t daily_tokens_soft = 500'000;
    std::uint64_t daily_tokens_hard = 2'000'000;
    double daily_usd_soft = 5.0;
    double daily_usd_hard = 20.0;
    std::uint64_t session_tokens_hard = 500'000;
    std::map<std::string, std::uint64_t> per_repo_daily_tokens_hard;
};
ORV_RECORD(BudgetLimits, field("daily_tokens_soft", &BudgetLimits::daily_tokens_soft).defaulted(),
           field("daily_tokens_hard", &BudgetLimits::daily_tokens_hard).defaulted(),
           field("daily_usd_soft", &BudgetLimits::daily_usd_soft).defaulted(),
           field("daily_usd_hard", &BudgetLimits::daily_usd_hard).defaulted(),
           field("session_tokens_hard", &BudgetLimits::session_tokens_hard).defaulted(),
           field("per_repo_daily_tokens_hard", &BudgetLimits::per_repo_daily_tokens_hard).defaulted());

struct DailyUsage {
    std::uint64_t tokens = 0;
    double usd = 0.0;
    std::uint64_t calls = 0;
    std::map<std::string, std::uint64_t> per_repo_tokens;
};
ORV_RECORD(DailyUsage, field("tokens", &DailyUsage::tokens).defaulted(), field("usd", &DailyUsage::usd).defaulted(),
           field("calls", &DailyUsage::calls).defaulted(),
           field("per_repo_tokens", &DailyUsage::per_repo_tokens).defaulted());

struct BudgetFile {
    BudgetLimits limits;
    std::map<std::string, DailyUsage> by_day;
};
ORV_RECORD(BudgetFile, field("limits", &BudgetFile::limits).defaulted(),
           field("by_day", &BudgetFile::by_day).defaulted());

Result<std::filesystem::path> budget_path();
// Reads budget.toml into the budget state; a missing file is written with the default limits,
// a damaged one reads as the defaults. Only folder and read failures are errors.
Result<void> ai_budget_load();
Result<void> ai_budget_save(const BudgetFile& file);
BudgetFile ai_budget_snapshot();

} // namespace orv::ai
