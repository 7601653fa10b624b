#pragma once
// In-app notifications kept in the workspace store, oldest first. Dismissed ones stay until an
// addition more than a day after their dismissal prunes them.

#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

struct NotificationAddReq {
    std::string kind;
    std::string title;
    std::string body;
    std::optional<std::string> repo;
    std::optional<std::string> link;
};
ORV_RECORD(NotificationAddReq, field("kind", &NotificationAddReq::kind), field("title", &NotificationAddReq::title),
           field("body", &NotificationAddReq::body).defaulted(), field("repo", &NotificationAddReq::repo),
           field("link", &NotificationAddReq::link));

// Checks the title and body, stores a new entry at the end, prunes entries dismissed more than
// 24 hours ago and saves; the stored entry. The pipeline watcher and the add-on update check
// add their notifications here too.
Result<NotificationEntry> notification_push(std::string kind, std::string_view title, std::string body,
                                            std::optional<std::string> repo, std::optional<std::string> link);
// Stamps the first entry with that id as dismissed now (again, when it was before) and saves.
Result<void> notification_mark_dismissed(const std::string& id);
std::vector<NotificationEntry> notifications_collect(bool include_dismissed);

} // namespace orv::workspace
