#pragma once
// The process-wide workspace store: workspace.json in the configuration folder, read once on
// first use and rewritten whole (indented JSON, through workspace.json.tmp) after every change.

#include <cstdint>
#include <filesystem>

#include "core/error.hpp"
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
// The shared store, loaded on first use; a failed load leaves the default store in memory.
WorkspaceStoreFile& workspace_store();
// Writes the whole store to its file; callers hold the store's write lock.
Result<void> workspace_store_save(const WorkspaceStore& store);
WorkspaceStore workspace_store_snapshot();

// Milliseconds since the Unix epoch (UTC).
std::int64_t now_ms();

} // namespace orv::workspace
