#include "workspace/recent_actions.hpp"

#include "core/dates.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {

RecentAction recent_action_stamp(RecentActionPushReq req) {
    return RecentAction{dates::unix_ms_now(), std::move(req.op), std::move(req.repo), std::move(req.detail)};
}

Result<void> recent_action_append(RecentAction action) {
    return workspace_store().write([&](WorkspaceStore& s) {
        auto& list = s.recent_actions;
        list.push_back(std::move(action));
        if (list.size() > kRecentActionsMax)
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kRecentActionsMax));
    });
}

std::vector<RecentAction> recent_actions_get() { return workspace_store_snapshot().recent_actions; }

} // namespace orv::workspace
