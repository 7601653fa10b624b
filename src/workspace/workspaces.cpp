#include "workspace/workspaces.hpp"

#include <algorithm>

#include "core/dates.hpp"
#include "core/text.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {

std::vector<Workspace> workspace_list() {
    return workspace_store_read([](const WorkspaceStore& s) { return s.workspaces; });
}

Workspace workspace_from_save_req(WorkspaceSaveReq req) {
    Workspace w;
    w.id = std::move(req.id);
    w.name = std::move(req.name);
    w.color = std::move(req.color);
    w.icon = std::move(req.icon);
    w.included_repos = std::move(req.included_repos);
    w.tags_filter = std::move(req.tags_filter);
    w.sort_key = req.sort_key ? std::move(*req.sort_key) : "recent";
    w.custom_order = std::move(req.custom_order);
    w.default_status_filter = std::move(req.default_status_filter);
    w.created_ts = 0;
    return w;
}

Result<void> workspace_id_validate(std::string_view id) {
    if (text::trim_unicode_ws(id).empty()) return fail(AppError::invalid("workspace id is required"));
    if (id.size() > 64) return fail(AppError::invalid("workspace id must be 64 chars or fewer"));
    if (id.find_first_of("/\\\n") != std::string_view::npos)
        return fail(AppError::invalid("workspace id must not contain slashes or newlines"));
    return {};
}

Result<Workspace> workspace_upsert(Workspace w) {
    ORV_TRY(workspace_id_validate(w.id));
    if (text::trim_unicode_ws(w.name).empty()) return fail(AppError::invalid("workspace name is required"));
    if (w.created_ts == 0) w.created_ts = dates::unix_ms_now();
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) {
        auto it =
            std::find_if(s.workspaces.begin(), s.workspaces.end(), [&](const Workspace& x) { return x.id == w.id; });
        if (it != s.workspaces.end())
            *it = w;
        else
            s.workspaces.push_back(w);
    }));
    return w;
}

Result<void> workspace_activate(const std::string& id) {
    ORV_TRY(workspace_id_validate(id));
    return workspace_store_change([&](WorkspaceStore& s) -> Result<void> {
        if (std::none_of(s.workspaces.begin(), s.workspaces.end(), [&](const Workspace& w) { return w.id == id; }))
            return fail(AppError::invalid("workspace `" + id + "` not found"));
        s.active_workspace_id = id;
        return {};
    });
}

Result<void> workspace_reorder(const std::vector<std::string>& order) {
    return workspace_store().write([&](WorkspaceStore& s) {
        std::vector<bool> taken(s.workspaces.size(), false);
        std::vector<Workspace> out;
        out.reserve(s.workspaces.size());
        for (const auto& id : order)
            for (std::size_t k = 0; k < s.workspaces.size(); ++k)
                if (!taken[k] && s.workspaces[k].id == id) {
                    taken[k] = true;
                    out.push_back(std::move(s.workspaces[k]));
                    break;
                }
        for (std::size_t k = 0; k < s.workspaces.size(); ++k)
            if (!taken[k]) out.push_back(std::move(s.workspaces[k]));
        s.workspaces = std::move(out);
    });
}

Result<void> workspace_remove(const std::string& id) {
    if (id == "default") return fail(AppError::invalid("the default workspace cannot be deleted"));
    return workspace_store_change([&](WorkspaceStore& s) -> Result<void> {
        if (std::erase_if(s.workspaces, [&](const Workspace& w) { return w.id == id; }) == 0)
            return fail(AppError::invalid("workspace `" + id + "` not found"));
        if (s.active_workspace_id == id) s.active_workspace_id = "default";
        return {};
    });
}

} // namespace orv::workspace
