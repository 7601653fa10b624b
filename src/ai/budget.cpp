#include "ai/budget.hpp"

#include "ai/state_file.hpp"
#include "core/folders.hpp"

namespace orv::ai {
namespace {

Store<BudgetFile, LenientTomlFormat<BudgetFile>>& budget_state() {
    static Store<BudgetFile, LenientTomlFormat<BudgetFile>> s(budget_path, state_options<BudgetFile>(true));
    return s;
}

} // namespace

Result<std::filesystem::path> budget_path() {
    auto dir = ORV_TRY(folders::ai_data_dir());
    return dir / "budget.toml";
}

Result<void> ai_budget_load() {
    ORV_TRY(budget_state().reload());
    return {};
}

Result<void> ai_budget_save(const BudgetFile& file) { return budget_state().save_value(file); }

BudgetFile ai_budget_snapshot() { return budget_state().snapshot(); }

} // namespace orv::ai
