#include "platform/notify.hpp"

#include <mutex>

#include <libnotify/notify.h>

#include "context/app_context.hpp"
#include "core/log.hpp"
#include "runtime/runtime.hpp"

ORV_LOG_TARGET("orvane_lib::platform::notify")

namespace orv::platform {
namespace {

struct Request {
    std::string title;
    std::string body;
    std::string app_id;
};

// libnotify keeps one application name per process; the first request sets it.
bool ensure_init(const std::string& app_id) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [&] { ok = notify_init(app_id.c_str()); });
    return ok;
}

void desktop_notification_task(const Request& req) {
    if (!ensure_init(req.app_id)) {
        lg().warn("ORV desktop notification failed: {}", "the notification library could not start");
        return;
    }
    NotifyNotification* n = notify_notification_new(req.title.c_str(), req.body.c_str(), nullptr);
    notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(req.app_id.c_str()));
    GError* err = nullptr;
    if (!notify_notification_show(n, &err)) {
        lg().warn("ORV desktop notification failed: {}", err ? err->message : "unknown error");
        if (err) g_error_free(err);
    }
    g_object_unref(n);
}

} // namespace

void desktop_notify_spawn(const shell::AppHandle& app, std::string title, std::string body) {
    Request req{std::move(title), std::move(body), std::string(app.context().config.identifier)};
    // Talking to the notification service waits on D-Bus: the blocking pool's kind of work.
    runtime::spawn_blocking([req = std::move(req)] { desktop_notification_task(req); });
}

} // namespace orv::platform
