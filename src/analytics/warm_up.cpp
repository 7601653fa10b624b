#include "analytics/cache.hpp"
#include "analytics/store.hpp"
#include "core/folders.hpp"
#include "startup/init.hpp"

namespace orv::analytics {

Result<void> analytics_warm_up() {
    ORV_TRY(folders::analytics_config_path());
    analytics_cache().read([](const CacheFile&) {});
    with_store([](sqlite3*) {});
    return {};
}

} // namespace orv::analytics
