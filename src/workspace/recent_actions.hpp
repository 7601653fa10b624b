#pragma once
// The last user actions kept in the workspace store: at most 25, oldest first.

#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

inline constexpr std::size_t kRecentActionsMax = 25;

struct RecentActionPushReq {
    std::string op;
    std::optional<std::string> repo;
    std::optional<std::string> detail;
};
ORV_RECORD(RecentActionPushReq, field("op", &RecentActionPushReq::op), field("repo", &RecentActionPushReq::repo),
           field("detail", &RecentActionPushReq::detail));

// The action of a request, stamped with the current time (read before any lock).
RecentAction recent_action_stamp(RecentActionPushReq req);
// Appends the action, drops the oldest beyond 25 and saves.
Result<void> recent_action_append(RecentAction action);
std::vector<RecentAction> recent_actions_get();

} // namespace orv::workspace
