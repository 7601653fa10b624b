#include "workspace/default_workspace.hpp"

#include <algorithm>

#include "workspace/store.hpp"

namespace orv::workspace {

Result<void> ensure_default_workspace() {
    return workspace_store().write([](WorkspaceStore& s) {
        bool changed = false;
        if (std::none_of(s.workspaces.begin(), s.workspaces.end(),
                         [](const Workspace& w) { return w.id == "default"; })) {
            s.workspaces.push_back(default_workspace());
            changed = true;
        }
        if (!s.active_workspace_id) {
            s.active_workspace_id = "default";
            changed = true;
        }
        return changed;
    });
}

} // namespace orv::workspace
