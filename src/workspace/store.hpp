#pragma once
// The process-wide workspace store: workspace.json in the configuration folder, read once on
// first use, read again when another process replaced it, and rewritten whole (indented JSON,
// through a temporary file beside it) after every change, under the store's file lock.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/error.hpp"
#include "core/json.hpp"
#include "core/store.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

using WorkspaceStoreFile = Store<WorkspaceStore>;

// The built-in workspace "default" ("Everything"), stamped with the current time.
Workspace default_workspace();
// A fresh store: schema 1, the default workspace, active; everything else empty.
WorkspaceStore workspace_store_default();

// The file's path; the configuration folder is created on every call.
Result<std::filesystem::path> workspace_store_path();
// Reads the file, or creates and saves the default store when there is none.
Result<WorkspaceStore> workspace_store_load();
// The shared store, loaded on first use; a failed load leaves the default store in memory and
// the damaged file is moved aside (workspace.json.unreadable) before the first save.
WorkspaceStoreFile& workspace_store();
// Makes `store` the shared store and writes it whole. Changes made through
// workspace_store_change or workspace_store().write are saved by those already.
Result<void> workspace_store_save(const WorkspaceStore& store);
WorkspaceStore workspace_store_snapshot();

// The record stored under exactly `path`, or the default record; inserts nothing.
RepoMeta repo_meta_lookup(const std::string& path);
std::map<std::string, std::string> pipeline_watch_snapshot();
// Replaces the pipeline watcher's map whole and saves.
Result<void> pipeline_watch_replace(std::map<std::string, std::string> watch);

// The compact form of the whole store, and its value form (members sorted at every level).
std::string workspace_store_serialize(const WorkspaceStore& store);
Json workspace_store_serialize_map(const WorkspaceStore& store);

// Runs `fn(WorkspaceStore&)`, which returns a Result, under the store's write lock. A value is
// saved while the lock is still held (a failed save keeps the change in memory and returns the
// save's error); an error from `fn` returns at once and nothing is written.
template <class F> auto workspace_store_change(F&& fn) -> std::invoke_result_t<F, WorkspaceStore&> {
    using R = std::invoke_result_t<F, WorkspaceStore&>;
    std::optional<R> out;
    auto saved = workspace_store().write([&](WorkspaceStore& s) {
        out.emplace(std::forward<F>(fn)(s));
        return out->has_value();
    });
    if (!*out) return std::move(*out);
    if (!saved) return fail(std::move(saved).error());
    return std::move(*out);
}

// Runs `fn(const WorkspaceStore&)` under the read lock.
template <class F> decltype(auto) workspace_store_read(F&& fn) { return workspace_store().read(std::forward<F>(fn)); }

} // namespace orv::workspace
