#pragma once
// The AI cost ledger, cost.toml in the AI data folder: calls, tokens and US dollars per UTC day,
// by provider, repository and feature.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::ai {

struct CostRow {
    std::uint64_t calls = 0;
    std::uint64_t tokens = 0;
    double usd = 0.0;
};
ORV_RECORD(CostRow, field("calls", &CostRow::calls).defaulted(), field("tokens", &CostRow::tokens).defaulted(),
           field("usd", &CostRow::usd).defaulted());

struct DailyCost {
    std::map<std::string, CostRow> by_provider;
    std::map<std::string, CostRow> by_repo;
    std::map<std::string, CostRow> by_feature;
    CostRow total;
};
ORV_RECORD(DailyCost, field("by_provider", &DailyCost::by_provider).defaulted(),
           field("by_repo", &DailyCost::by_repo).defaulted(), field("by_feature", &DailyCost::by_feature).defaulted(),
           field("total", &DailyCost::total).defaulted());

struct CostFile {
    std::map<std::string, DailyCost> by_day;
};
ORV_RECORD(CostFile, field("by_day", &CostFile::by_day).defaulted());

Result<std::filesystem::path> cost_path();
// Reads cost.toml into the ledger; a missing file is written empty, a damaged one reads as an
// empty ledger. Only folder and read failures are errors.
Result<void> ai_cost_load();
Result<void> ai_cost_save(const CostFile& file);
CostFile ai_cost_snapshot();

} // namespace orv::ai
