#pragma once
// The tray icon (an Ayatana AppIndicator) and its menu. GTK thread only.

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <tl/expected.hpp>

#include "shell/app_handle.hpp"

namespace orv::shell {

class GtkTray {
public:
    static tl::expected<std::unique_ptr<GtkTray>, std::string> create(TraySpec spec);
    ~GtkTray();
    GtkTray(const GtkTray&) = delete;
    GtkTray& operator=(const GtkTray&) = delete;

private:
    GtkTray() = default;
    static void on_activate(GtkMenuItem* item, gpointer data);

    TraySpec spec_;
    GtkWidget* menu_ = nullptr;
    GObject* indicator_ = nullptr;
};

// The program icon from the context's RGBA pixels; a new reference.
GdkPixbuf* app_icon_pixbuf();

} // namespace orv::shell
