#include "shell/gtk_tray.hpp"

#include <filesystem>

#include <libayatana-appindicator/app-indicator.h>

#include "context/app_context.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"

ORV_LOG_TARGET("orvane_lib::shell::tray")

namespace orv::shell {
namespace {

constexpr const char* kIconName = "orvane-tray";

struct ItemData {
    GtkTray* tray;
    std::string id;
};

// AppIndicator takes icons by name from a folder, so the icon is written there as a file.
std::optional<std::filesystem::path> write_icon_file() {
    auto root = folders::cache_root();
    if (!root) {
        lg().warn("tray icon: no cache folder to write the icon into");
        return std::nullopt;
    }
    auto dir = folders::ensure_dir(*root / "orvane" / "icons");
    if (!dir) {
        lg().warn("tray icon: {}", dir.error().display());
        return std::nullopt;
    }
    GdkPixbuf* pixbuf = app_icon_pixbuf();
    GError* err = nullptr;
    auto file = *dir / (std::string(kIconName) + ".png");
    gboolean ok = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &err, nullptr);
    g_object_unref(pixbuf);
    if (!ok) {
        lg().warn("tray icon: could not write {}: {}", file.string(), err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return std::nullopt;
    }
    return *dir;
}

// AppIndicator itself stays silent when no desktop component shows tray icons.
bool tray_host_running() {
    GError* err = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!bus) {
        lg().debug("tray: no session bus: {}", err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return false;
    }
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                    G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
}

void on_connection_changed(AppIndicator*, gboolean connected, gpointer) {
    if (connected)
        lg().info("tray icon shown by the desktop's tray host");
    else
        lg().debug("the tray host went away");
}

} // namespace

GdkPixbuf* app_icon_pixbuf() {
    const auto& ctx = context::app_context();
    // The context's pixels live as long as the process; the pixbuf only borrows them.
    return gdk_pixbuf_new_from_data(ctx.icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(ctx.icon.width),
                                    static_cast<int>(ctx.icon.height), static_cast<int>(ctx.icon.width * 4), nullptr,
                                    nullptr);
}

tl::expected<std::unique_ptr<GtkTray>, std::string> GtkTray::create(TraySpec spec) {
    const auto& ctx = context::app_context();
    if (ctx.icon.rgba.size() != std::size_t(ctx.icon.width) * ctx.icon.height * 4 || ctx.icon.rgba.empty())
        return tl::unexpected(std::string("default window icon"));

    std::unique_ptr<GtkTray> tray(new GtkTray());
    tray->spec_ = std::move(spec);

    tray->menu_ = gtk_menu_new();
    g_object_ref_sink(tray->menu_);
    for (const auto& item : tray->spec_.items) {
        GtkWidget* w;
        if (item.id.empty()) {
            w = gtk_separator_menu_item_new();
        } else {
            w = gtk_menu_item_new_with_label(item.label.c_str());
            g_signal_connect_data(
                w, "activate", G_CALLBACK(&GtkTray::on_activate), new ItemData{tray.get(), item.id},
                [](gpointer data, GClosure*) { delete static_cast<ItemData*>(data); }, GConnectFlags(0));
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu_), w);
    }
    gtk_widget_show_all(tray->menu_);

    auto dir = write_icon_file();
    AppIndicator* indicator = dir ? app_indicator_new_with_path(tray->spec_.id.c_str(), kIconName,
                                                                APP_INDICATOR_CATEGORY_APPLICATION_STATUS, dir->c_str())
                                  : app_indicator_new(tray->spec_.id.c_str(), "application-x-executable",
                                                      APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!indicator) return tl::unexpected(std::string("the tray icon could not be created"));
    tray->indicator_ = G_OBJECT(indicator);
    g_signal_connect(indicator, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(on_connection_changed), nullptr);
    // AppIndicator has no tooltip; the title is what tray hosts show in its place.
    app_indicator_set_title(indicator, tray->spec_.tooltip.c_str());
    app_indicator_set_menu(indicator, GTK_MENU(tray->menu_));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    if (!tray_host_running()) lg().warn("no tray host runs on this desktop: the tray icon is not shown");
    return tray;
}

GtkTray::~GtkTray() {
    if (indicator_) {
        app_indicator_set_status(APP_INDICATOR(indicator_), APP_INDICATOR_STATUS_PASSIVE);
        g_signal_handlers_disconnect_by_func(indicator_, reinterpret_cast<gpointer>(&on_connection_changed), nullptr);
        g_object_unref(indicator_);
    }
    if (menu_) {
        gtk_widget_destroy(menu_);
        g_object_unref(menu_);
    }
}

void GtkTray::on_activate(GtkMenuItem*, gpointer data) {
    auto* d = static_cast<ItemData*>(data);
    if (d->tray->spec_.on_menu) d->tray->spec_.on_menu(d->id);
}

} // namespace orv::shell
