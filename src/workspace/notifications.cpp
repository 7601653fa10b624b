#include "workspace/notifications.hpp"

#include <algorithm>

#include "core/dates.hpp"
#include "core/text.hpp"
#include "workspace/ids.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {
namespace {
constexpr std::int64_t kDismissedKeepMs = 86'400'000;
} // namespace

Result<NotificationEntry> notification_push(std::string kind, std::string_view title, std::string body,
                                            std::optional<std::string> repo, std::optional<std::string> link) {
    auto t = text::trim_unicode_ws(title);
    if (t.empty()) return fail(AppError::invalid("notification title must not be empty"));
    if (t.size() > 200 || body.size() > 2000) return fail(AppError::invalid("notification title/body too long"));
    if (link) {
        auto l = text::trim_unicode_ws(*link);
        link = l.empty() ? std::nullopt : std::optional<std::string>(l);
    }
    NotificationEntry e;
    e.id = new_record_id("notif");
    e.kind = std::move(kind);
    e.repo = std::move(repo);
    e.title = std::string(t);
    e.body = std::move(body);
    e.created_ts = dates::unix_ms_now();
    e.link = std::move(link);

    auto saved = workspace_store().write([&](WorkspaceStore& s) {
        s.notifications.push_back(e);
        const std::int64_t cutoff = dates::unix_ms_now() - kDismissedKeepMs;
        std::erase_if(s.notifications,
                      [&](const NotificationEntry& n) { return n.dismissed_ts && *n.dismissed_ts < cutoff; });
    });
    if (!saved) return fail(saved.error());
    return e;
}

Result<void> notification_mark_dismissed(const std::string& id) {
    return workspace_store_change([&](WorkspaceStore& s) -> Result<void> {
        auto it = std::find_if(s.notifications.begin(), s.notifications.end(),
                               [&](const NotificationEntry& n) { return n.id == id; });
        if (it == s.notifications.end()) return fail(AppError::invalid("notification `" + id + "` not found"));
        it->dismissed_ts = dates::unix_ms_now();
        return {};
    });
}

std::vector<NotificationEntry> notifications_collect(bool include_dismissed) {
    return workspace_store_read([&](const WorkspaceStore& s) {
        std::vector<NotificationEntry> out;
        for (const auto& n : s.notifications)
            if (include_dismissed || !n.dismissed_ts) out.push_back(n);
        return out;
    });
}

} // namespace orv::workspace
