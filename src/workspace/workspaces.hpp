#pragma once
// Workspaces: named views over the repositories, kept as one ordered list with an active id
// and the permanent default workspace.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

struct WorkspaceSaveReq {
    std::string id;
    std::string name;
    std::optional<std::string> color;
    std::optional<std::string> icon;
    std::vector<std::string> included_repos;
    std::vector<std::string> tags_filter;
    std::optional<std::string> sort_key;
    std::vector<std::string> custom_order;
    std::optional<std::string> default_status_filter;
};
ORV_RECORD(WorkspaceSaveReq, field("id", &WorkspaceSaveReq::id), field("name", &WorkspaceSaveReq::name),
           field("color", &WorkspaceSaveReq::color), field("icon", &WorkspaceSaveReq::icon),
           field("included_repos", &WorkspaceSaveReq::included_repos).defaulted(),
           field("tags_filter", &WorkspaceSaveReq::tags_filter).defaulted(),
           field("sort_key", &WorkspaceSaveReq::sort_key),
           field("custom_order", &WorkspaceSaveReq::custom_order).defaulted(),
           field("default_status_filter", &WorkspaceSaveReq::default_status_filter));

struct WsIdBody {
    std::string id;
};
ORV_RECORD(WsIdBody, field("id", &WsIdBody::id));

struct WsOrderBody {
    std::vector<std::string> order;
};
ORV_RECORD(WsOrderBody, field("order", &WsOrderBody::order));

std::vector<Workspace> workspace_list();
// The workspace a save request describes: texts as given, "recent" for a missing sort key,
// `created_ts` 0 (stamped by the upsert).
Workspace workspace_from_save_req(WorkspaceSaveReq req);

Result<void> workspace_id_validate(std::string_view id);
// Replaces the first workspace with the same id in place, or appends; saves; the stored one.
Result<Workspace> workspace_upsert(Workspace w);
Result<void> workspace_activate(const std::string& id);
// The listed ids first (unknown and repeated ones skipped), then the rest in their old order.
Result<void> workspace_reorder(const std::vector<std::string>& order);
// Deletes every workspace with that id; the default one cannot go. An active deleted workspace
// hands the active role back to "default".
Result<void> workspace_remove(const std::string& id);

} // namespace orv::workspace
