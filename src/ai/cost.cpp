#include "ai/cost.hpp"

#include "ai/state_file.hpp"
#include "core/folders.hpp"

namespace orv::ai {
namespace {

Store<CostFile, LenientTomlFormat<CostFile>>& cost_state() {
    static Store<CostFile, LenientTomlFormat<CostFile>> s(cost_path, state_options<CostFile>(true));
    return s;
}

} // namespace

Result<std::filesystem::path> cost_path() {
    auto dir = ORV_TRY(folders::ai_data_dir());
    return dir / "cost.toml";
}

Result<void> ai_cost_load() {
    ORV_TRY(cost_state().reload());
    return {};
}

Result<void> ai_cost_save(const CostFile& file) { return cost_state().save_value(file); }

CostFile ai_cost_snapshot() { return cost_state().snapshot(); }

} // namespace orv::ai
