#pragma once
// The automation store: automation.json in the configuration folder with the workflows,
// schedules, watchers, custom commands and run log, one process-wide copy.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/store.hpp"

namespace orv::automation {

struct WorkflowDef {
    std::string id;
    std::string name;
    std::string yaml;
    std::int64_t created_ts = 0;
    std::int64_t updated_ts = 0;
    std::vector<std::string> tags;
};
ORV_RECORD(WorkflowDef, field("id", &WorkflowDef::id), field("name", &WorkflowDef::name),
           field("yaml", &WorkflowDef::yaml), field("created_ts", &WorkflowDef::created_ts).defaulted(),
           field("updated_ts", &WorkflowDef::updated_ts).defaulted(), field("tags", &WorkflowDef::tags).defaulted());

struct Schedule {
    std::string id;
    std::string workflow_id;
    std::string cron;
    bool enabled = true;
    std::optional<std::int64_t> last_fired_ts;
    std::optional<std::int64_t> next_fire_ts;
    std::optional<std::string> last_error;
};
ORV_RECORD(Schedule, field("id", &Schedule::id), field("workflow_id", &Schedule::workflow_id),
           field("cron", &Schedule::cron), field("enabled", &Schedule::enabled).defaulted(),
           field("last_fired_ts", &Schedule::last_fired_ts).defaulted(),
           field("next_fire_ts", &Schedule::next_fire_ts).defaulted(),
           field("last_error", &Schedule::last_error).defaulted());

struct WatcherRule {
    std::string id;
    std::string workflow_id;
    std::string path;
    bool recursive = false;
    std::optional<std::string> glob;
    bool enabled = true;
    std::optional<std::int64_t> last_fired_ts;
    std::optional<std::string> last_error;
};
ORV_RECORD(WatcherRule, field("id", &WatcherRule::id), field("workflow_id", &WatcherRule::workflow_id),
           field("path", &WatcherRule::path), field("recursive", &WatcherRule::recursive).defaulted(),
           field("glob", &WatcherRule::glob).defaulted(), field("enabled", &WatcherRule::enabled).defaulted(),
           field("last_fired_ts", &WatcherRule::last_fired_ts).defaulted(),
           field("last_error", &WatcherRule::last_error).defaulted());

struct CustomCommand {
    std::string id;
    std::string label;
    std::string command;
    bool require_confirm = false;
    std::optional<std::string> icon;
};
ORV_RECORD(CustomCommand, field("id", &CustomCommand::id), field("label", &CustomCommand::label),
           field("command", &CustomCommand::command),
           field("require_confirm", &CustomCommand::require_confirm).defaulted(),
           field("icon", &CustomCommand::icon).defaulted());

struct RunRecord {
    std::string id;
    std::string workflow_id;
    std::string workflow_name;
    std::int64_t started_ts = 0;
    std::optional<std::int64_t> finished_ts;
    std::string trigger;
    bool success = false;
    std::uint32_t step_count = 0;
    std::uint32_t steps_ok = 0;
    std::uint32_t steps_failed = 0;
    std::optional<std::string> error;
};
ORV_RECORD(RunRecord, field("id", &RunRecord::id), field("workflow_id", &RunRecord::workflow_id),
           field("workflow_name", &RunRecord::workflow_name), field("started_ts", &RunRecord::started_ts),
           field("finished_ts", &RunRecord::finished_ts), field("trigger", &RunRecord::trigger),
           field("success", &RunRecord::success), field("step_count", &RunRecord::step_count),
           field("steps_ok", &RunRecord::steps_ok), field("steps_failed", &RunRecord::steps_failed),
           field("error", &RunRecord::error));

struct AutomationStore {
    std::uint32_t schema_version = 0;
    std::vector<WorkflowDef> workflows;
    std::vector<Schedule> schedules;
    std::vector<WatcherRule> watchers;
    std::vector<CustomCommand> custom_commands;
    std::vector<RunRecord> run_log;
};
ORV_RECORD(AutomationStore, field("schema_version", &AutomationStore::schema_version).defaulted(),
           field("workflows", &AutomationStore::workflows).defaulted(),
           field("schedules", &AutomationStore::schedules).defaulted(),
           field("watchers", &AutomationStore::watchers).defaulted(),
           field("custom_commands", &AutomationStore::custom_commands).defaulted(),
           field("run_log", &AutomationStore::run_log).defaulted());

using AutomationStoreFile = Store<AutomationStore>;

// automation.json in the configuration folder, which is created when missing.
Result<std::filesystem::path> automation_store_path();
// Reads the file, creating it (schema 1, nothing stored) when it does not exist.
Result<AutomationStore> automation_store_load();
Result<void> automation_store_serialize(const AutomationStore& store);
// The shared store, loaded on first use; after a failed load it starts empty with schema 0.
AutomationStoreFile& automation_store();
AutomationStore automation_store_snapshot();

} // namespace orv::automation
