#include "workspace/store.hpp"

#include "core/dates.hpp"
#include "core/folders.hpp"

namespace orv::workspace {

Workspace default_workspace() {
    Workspace w;
    w.id = "default";
    w.name = "Everything";
    w.sort_key = "recent";
    w.created_ts = dates::unix_ms_now();
    return w;
}

WorkspaceStore workspace_store_default() {
    WorkspaceStore s;
    s.schema_version = 1;
    s.active_workspace_id = "default";
    s.workspaces.push_back(default_workspace());
    return s;
}

Result<std::filesystem::path> workspace_store_path() {
    auto dir = ORV_TRY(folders::config_dir());
    return dir / "workspace.json";
}

WorkspaceStoreFile& workspace_store() {
    static WorkspaceStoreFile store(workspace_store_path, [] {
        store::Options<WorkspaceStore> o;
        o.log_target = "orvane_lib::workspace::store";
        o.failure_text = "workspace store load failed, starting empty: ";
        o.make_default = workspace_store_default;
        o.write_default = true;
        // The user's workspaces must survive a damaged file: it is kept beside the new one.
        o.keep_unreadable = true;
        return o;
    }());
    return store;
}

Result<WorkspaceStore> workspace_store_load() { return workspace_store().load_from_disk(); }

Result<void> workspace_store_save(const WorkspaceStore& store) {
    // Loading first notices a damaged file, which the write then keeps aside instead of replacing.
    workspace_store().read([](const WorkspaceStore&) { return 0; });
    return workspace_store().replace(store);
}

WorkspaceStore workspace_store_snapshot() { return workspace_store().snapshot(); }

RepoMeta repo_meta_lookup(const std::string& path) {
    return workspace_store_read([&](const WorkspaceStore& s) {
        auto it = s.repo_meta.find(path);
        return it == s.repo_meta.end() ? RepoMeta{} : it->second;
    });
}

std::map<std::string, std::string> pipeline_watch_snapshot() {
    return workspace_store_read([](const WorkspaceStore& s) { return s.pipeline_watch; });
}

Result<void> pipeline_watch_replace(std::map<std::string, std::string> watch) {
    return workspace_store().write([&](WorkspaceStore& s) { s.pipeline_watch = std::move(watch); });
}

std::string workspace_store_serialize(const WorkspaceStore& store) { return json::to_text(codec::encode(store)); }

Json workspace_store_serialize_map(const WorkspaceStore& store) { return json::sorted(codec::encode(store)); }

} // namespace orv::workspace
