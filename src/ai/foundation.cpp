#include "ai/foundation.hpp"

#include "ai/budget.hpp"
#include "ai/cost.hpp"
#include "ai/settings.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "startup/init.hpp"

ORV_LOG_TARGET("orvane_lib::ai::foundation")

namespace orv::ai {

Result<std::filesystem::path> ai_prompts_dir() {
    auto dir = ORV_TRY(folders::ai_data_dir());
    return folders::ensure_dir(dir / "prompts");
}

Result<std::filesystem::path> ai_templates_dir() {
    auto root = folders::roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    return folders::ensure_dir(*root / "orvane" / "ai" / "templates");
}

Result<void> ai_foundation_init() {
    ORV_TRY(folders::ai_data_dir());
    ORV_TRY(ai_prompts_dir());
    ORV_TRY(ai_templates_dir());
    // Each loader leaves its state at its documented fallback; a damaged settings file must
    // not stop the rest of start-up.
    auto note = [](const char* what, const Result<void>& r) {
        if (!r) lg().debug("{} load failed: {}", what, r.error().display());
    };
    note("budget.toml", ai_budget_load());
    note("cost.toml", ai_cost_load());
    note("latency.toml", ai_latency_load());
    // The routing the user wrote is not in force until the file is fixed; say so.
    if (auto routing = ai_routing_load(); !routing) lg().warn("{}", routing.error().display());
    return {};
}

} // namespace orv::ai
