#include "automation/store.hpp"

#include "core/folders.hpp"
#include "startup/init.hpp"

namespace orv::automation {

Result<std::filesystem::path> automation_store_path() {
    auto dir = ORV_TRY(folders::config_dir());
    return dir / "automation.json";
}

AutomationStoreFile& automation_store() {
    static AutomationStoreFile store(automation_store_path, [] {
        store::Options<AutomationStore> o;
        o.log_target = "orvane_lib::automation::store";
        o.failure_text = "automation store load failed, starting empty: ";
        o.make_default = [] {
            AutomationStore s;
            s.schema_version = 1;
            return s;
        };
        o.write_default = true;
        o.fallback = [] { return AutomationStore{}; };
        // The user's workflows must not vanish because one record was damaged.
        o.keep_unreadable = true;
        return o;
    }());
    return store;
}

Result<AutomationStore> automation_store_load() { return automation_store().load_from_disk(); }

Result<void> automation_store_serialize(const AutomationStore& store) { return automation_store().save_value(store); }

AutomationStore automation_store_snapshot() { return automation_store().snapshot(); }

Result<void> automation_init() {
    ORV_TRY(automation_store_path());
    automation_store().read([](const AutomationStore&) {});
    return {};
}

} // namespace orv::automation
