// The plugin commands that need the GTK window: window queries and the few window operations
// the page may use, its web view, the clipboard and the file dialogs. Each runs on the window's
// event loop and answers from there; without a window (headless) they fail and say why.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>

#include "context/app_context.hpp"
#include "core/codec.hpp"
#include "shell/gtk_host.hpp"
#include "shell/plugins_internal.hpp"

namespace orv::shell::plugins {
namespace {

// A query answers at once, or none when it answers later through its own copy of the responder.
using Query = std::function<std::optional<Result<Json>>(GtkWindow*)>;

// Runs `query` on the loop with the window the call names ("label", the main window by default).
void on_window(Call& c, Responder r, std::string_view what, Query query) {
    auto label = c.args.get<std::optional<std::string>>("label");
    if (!label) return r(fail(label.error()));
    const std::string name = label->value_or(std::string(context::app_context().config.main_window.label));
    Host* host = c.app.host();
    if (!dynamic_cast<GtkHost*>(host)) return r(fail(AppError::other(headless_text(what))));
    bool found = host->with_native_window(name, [r, query = std::move(query)](void* native) {
        if (auto answer = query(GTK_WINDOW(native))) r(std::move(*answer));
    });
    if (!found) r(fail(AppError::other("window not found")));
}

Json size_json(int w, int h) { return Json{{"width", w}, {"height", h}}; }
Json position_json(int x, int y) { return Json{{"x", x}, {"y", y}}; }

int scale_of(GtkWindow* w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); }

GdkWindowState state_of(GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    return gw ? gdk_window_get_state(gw) : GdkWindowState(0);
}

Json monitor_json(GdkMonitor* m) {
    if (!m) return Json(nullptr);
    GdkRectangle geo{}, work{};
    gdk_monitor_get_geometry(m, &geo);
    gdk_monitor_get_workarea(m, &work);
    const int s = gdk_monitor_get_scale_factor(m);
    const char* model = gdk_monitor_get_model(m);
    return Json{
        {"name", model ? Json(model) : Json(nullptr)},
        {"size", size_json(geo.width * s, geo.height * s)},
        {"position", position_json(geo.x * s, geo.y * s)},
        {"workArea",
         {{"position", position_json(work.x * s, work.y * s)}, {"size", size_json(work.width * s, work.height * s)}}},
        {"scaleFactor", static_cast<double>(s)}};
}

GdkDisplay* display_of(GtkWindow* w) { return gtk_widget_get_display(GTK_WIDGET(w)); }

// A window query as a handler: decodes nothing but the label.
template <Json (*F)(GtkWindow*)> void query(Call& c, Responder r) {
    on_window(c, r, "the window", [](GtkWindow* w) -> std::optional<Result<Json>> { return F(w); });
}

Json q_scale_factor(GtkWindow* w) { return static_cast<double>(scale_of(w)); }
Json q_inner_position(GtkWindow* w) {
    int x = 0, y = 0;
    if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w))) gdk_window_get_origin(gw, &x, &y);
    return position_json(x * scale_of(w), y * scale_of(w));
}
Json q_outer_position(GtkWindow* w) {
    GdkRectangle r{};
    if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w))) gdk_window_get_frame_extents(gw, &r);
    return position_json(r.x * scale_of(w), r.y * scale_of(w));
}
Json q_inner_size(GtkWindow* w) {
    int width = 0, height = 0;
    gtk_window_get_size(w, &width, &height);
    return size_json(width * scale_of(w), height * scale_of(w));
}
Json q_outer_size(GtkWindow* w) {
    GdkRectangle r{};
    if (GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w)))
        gdk_window_get_frame_extents(gw, &r);
    else
        gtk_window_get_size(w, &r.width, &r.height);
    return size_json(r.width * scale_of(w), r.height * scale_of(w));
}
Json q_is_fullscreen(GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }
Json q_is_minimized(GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; }
Json q_is_maximized(GtkWindow* w) { return gtk_window_is_maximized(w) != FALSE; }
Json q_is_focused(GtkWindow* w) { return gtk_window_has_toplevel_focus(w) != FALSE; }
Json q_is_decorated(GtkWindow* w) { return gtk_window_get_decorated(w) != FALSE; }
Json q_is_resizable(GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; }
// GTK has no switch of its own for these: the window manager offers them to resizable windows.
Json q_is_maximizable(GtkWindow* w) {
    return gtk_window_get_resizable(w) && context::app_context().config.main_window.maximizable;
}
Json q_is_minimizable(GtkWindow*) { return context::app_context().config.main_window.minimizable; }
Json q_is_closable(GtkWindow* w) { return gtk_window_get_deletable(w) != FALSE; }
Json q_is_visible(GtkWindow* w) { return gtk_widget_get_visible(GTK_WIDGET(w)) != FALSE; }
Json q_is_enabled(GtkWindow* w) { return gtk_widget_get_sensitive(GTK_WIDGET(w)) != FALSE; }
Json q_title(GtkWindow* w) {
    const char* t = gtk_window_get_title(w);
    return std::string(t ? t : "");
}
Json q_current_monitor(GtkWindow* w) {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    return gw ? monitor_json(gdk_display_get_monitor_at_window(display_of(w), gw)) : Json(nullptr);
}
Json q_primary_monitor(GtkWindow* w) {
    GdkDisplay* d = display_of(w);
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    // An X server without a primary output (Xvfb) still has a first monitor.
    if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
    return monitor_json(m);
}
Json q_available_monitors(GtkWindow* w) {
    GdkDisplay* d = display_of(w);
    Json out = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(d); ++i)
        out.push_back(monitor_json(gdk_display_get_monitor(d, i)));
    return out;
}
Json q_cursor_position(GtkWindow* w) {
    int x = 0, y = 0;
    if (GdkSeat* seat = gdk_display_get_default_seat(display_of(w)))
        if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) gdk_device_get_position(pointer, nullptr, &x, &y);
    return position_json(x * scale_of(w), y * scale_of(w));
}
Json q_theme(GtkWindow* w) {
    GtkSettings* s = gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(w)));
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    g_object_get(s, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
    std::string theme = name ? name : "";
    g_free(name);
    bool dark = prefer_dark || theme.ends_with("-dark") || theme.ends_with(":dark");
    return dark ? "dark" : "light";
}
Json q_is_always_on_top(GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_ABOVE) != 0; }
// Activities and scenes belong to mobile systems; a desktop window has neither.
Json q_none(GtkWindow*) { return nullptr; }

Json a_show(GtkWindow* w) {
    gtk_widget_show(GTK_WIDGET(w));
    return nullptr;
}
Json a_hide(GtkWindow* w) {
    gtk_widget_hide(GTK_WIDGET(w));
    return nullptr;
}
Json a_set_focus(GtkWindow* w) {
    gtk_window_present(w);
    return nullptr;
}
Json a_unminimize(GtkWindow* w) {
    gtk_window_deiconify(w);
    return nullptr;
}
// The title bar's double click: only a resizable window maximizes.
Json a_toggle_maximize(GtkWindow* w) {
    if (!gtk_window_get_resizable(w)) return nullptr;
    if (gtk_window_is_maximized(w))
        gtk_window_unmaximize(w);
    else
        gtk_window_maximize(w);
    return nullptr;
}

void monitor_from_point(Call& c, Responder r) {
    auto x = c.args.get<double>("x");
    if (!x) return r(fail(x.error()));
    auto y = c.args.get<double>("y");
    if (!y) return r(fail(y.error()));
    on_window(c, r, "the window", [x = *x, y = *y](GtkWindow* w) -> std::optional<Result<Json>> {
        const double s = scale_of(w);
        GdkDisplay* d = display_of(w);
        for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) {
            GdkMonitor* m = gdk_display_get_monitor(d, i);
            GdkRectangle g{};
            gdk_monitor_get_geometry(m, &g);
            if (x / s >= g.x && x / s < g.x + g.width && y / s >= g.y && y / s < g.y + g.height) return monitor_json(m);
        }
        return Json(nullptr);
    });
}

void get_all_windows(Call& c, Responder r) {
    Json out = Json::array();
    if (Host* host = c.app.host(); host && host->has_window(context::app_context().config.main_window.label))
        out.push_back(std::string(context::app_context().config.main_window.label));
    r(out);
}

void set_title(Call& c, Responder r) {
    auto value = c.args.get<std::string>("value");
    if (!value) return r(fail(value.error()));
    on_window(c, r, "the window", [title = *value](GtkWindow* w) -> std::optional<Result<Json>> {
        gtk_window_set_title(w, title.c_str());
        return Json(nullptr);
    });
}

// --- webview -----------------------------------------------------------------------------

WebKitWebView* view_of(GtkWindow* w) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
    return child && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

void get_all_webviews(Call& c, Responder r) {
    Json out = Json::array();
    const std::string label(context::app_context().config.main_window.label);
    if (Host* host = c.app.host(); host && host->has_window(label))
        out.push_back(Json{{"label", label}, {"windowLabel", label}});
    r(out);
}

template <Json (*F)(GtkWindow*, WebKitWebView*)> void webview(Call& c, Responder r) {
    on_window(c, r, "the web view", [](GtkWindow* w) -> std::optional<Result<Json>> {
        WebKitWebView* v = view_of(w);
        if (!v) return fail(AppError::other("webview not found"));
        return Result<Json>(F(w, v));
    });
}

Json v_position(GtkWindow* w, WebKitWebView* v) {
    GtkAllocation a{};
    gtk_widget_get_allocation(GTK_WIDGET(v), &a);
    return position_json(a.x * scale_of(w), a.y * scale_of(w));
}
Json v_size(GtkWindow* w, WebKitWebView* v) {
    GtkAllocation a{};
    gtk_widget_get_allocation(GTK_WIDGET(v), &a);
    return size_json(a.width * scale_of(w), a.height * scale_of(w));
}
Json v_toggle_devtools(GtkWindow*, WebKitWebView* v) {
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(v), TRUE);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(v);
    if (webkit_web_inspector_get_web_view(inspector))
        webkit_web_inspector_close(inspector);
    else
        webkit_web_inspector_show(inspector);
    return nullptr;
}

// --- clipboard ---------------------------------------------------------------------------

void read_text(Call& c, Responder r) {
    on_window(c, r, "the clipboard", [r](GtkWindow* w) -> std::optional<Result<Json>> {
        GtkClipboard* cb = gtk_widget_get_clipboard(GTK_WIDGET(w), GDK_SELECTION_CLIPBOARD);
        gtk_clipboard_request_text(
            cb,
            [](GtkClipboard*, const gchar* text, gpointer data) {
                auto* pending = static_cast<Responder*>(data);
                (*pending)(Json(std::string(text ? text : "")));
                delete pending;
            },
            new Responder(r));
        return std::nullopt; // the callback answers
    });
}

void write_text(Call& c, Responder r) {
    auto text = c.args.get<std::string>("text");
    if (!text) return r(fail(text.error()));
    on_window(c, r, "the clipboard", [text = *text](GtkWindow* w) -> std::optional<Result<Json>> {
        GtkClipboard* cb = gtk_widget_get_clipboard(GTK_WIDGET(w), GDK_SELECTION_CLIPBOARD);
        gtk_clipboard_set_text(cb, text.c_str(), static_cast<gint>(text.size()));
        // Other programs keep the text after this one ends, where a clipboard manager runs.
        gtk_clipboard_set_can_store(cb, nullptr, 0);
        return Json(nullptr);
    });
}

// --- dialog ------------------------------------------------------------------------------

struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;
};
ORV_RECORD(DialogFilter, field("name", &DialogFilter::name), field("extensions", &DialogFilter::extensions));

struct DialogOptions {
    std::optional<std::string> title;
    std::optional<std::string> default_path;
    std::optional<bool> directory;
    std::optional<bool> multiple;
    std::optional<bool> can_create_directories;
    std::vector<DialogFilter> filters;
};
ORV_RECORD(DialogOptions, field("title", &DialogOptions::title).skip_if_none(),
           field("defaultPath", &DialogOptions::default_path).skip_if_none(),
           field("directory", &DialogOptions::directory).skip_if_none(),
           field("multiple", &DialogOptions::multiple).skip_if_none(),
           field("canCreateDirectories", &DialogOptions::can_create_directories).skip_if_none(),
           field("filters", &DialogOptions::filters).defaulted());

std::string take_path(gchar* p) {
    std::string s = p ? p : "";
    g_free(p);
    return s;
}

void file_dialog(Call& c, Responder r, bool save) {
    auto opts = c.args.get<std::optional<DialogOptions>>("options");
    if (!opts) return r(fail(opts.error()));
    DialogOptions o = opts->value_or(DialogOptions{});
    on_window(c, r, "a file dialog", [r, o, save](GtkWindow* parent) -> std::optional<Result<Json>> {
        const bool folder = !save && o.directory.value_or(false);
        const auto action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                 : (folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(o.title ? o.title->c_str() : nullptr, parent, action, "_Cancel",
                                        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
        gtk_file_chooser_set_select_multiple(chooser, !save && o.multiple.value_or(false));
        gtk_file_chooser_set_create_folders(chooser, o.can_create_directories.value_or(true));
        if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        for (const auto& f : o.filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const auto& ext : f.extensions)
                gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : ("*." + ext).c_str());
            gtk_file_chooser_add_filter(chooser, filter);
        }
        if (o.default_path) {
            std::error_code ec;
            const std::filesystem::path p(*o.default_path);
            if (std::filesystem::is_directory(p, ec)) {
                gtk_file_chooser_set_current_folder(chooser, p.c_str());
            } else if (save) {
                if (p.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
                gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
            } else {
                gtk_file_chooser_set_filename(chooser, p.c_str());
            }
        }
        // The responder lives with the dialog: a dialog that goes with its window still answers.
        g_object_set_data_full(G_OBJECT(dialog), "orv-responder", new Responder(r),
                               [](gpointer d) { delete static_cast<Responder*>(d); });
        g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer) {
                             auto* chooser = GTK_FILE_CHOOSER(d);
                             auto* respond = static_cast<Responder*>(g_object_get_data(G_OBJECT(d), "orv-responder"));
                             Json answer = nullptr;
                             if (response == GTK_RESPONSE_ACCEPT) {
                                 if (gtk_file_chooser_get_select_multiple(chooser)) {
                                     answer = Json::array();
                                     GSList* files = gtk_file_chooser_get_filenames(chooser);
                                     for (GSList* f = files; f; f = f->next)
                                         answer.push_back(take_path(static_cast<gchar*>(f->data)));
                                     g_slist_free(files);
                                 } else {
                                     answer = take_path(gtk_file_chooser_get_filename(chooser));
                                 }
                             }
                             (*respond)(std::move(answer));
                             gtk_widget_destroy(GTK_WIDGET(d));
                         }),
                         nullptr);
        gtk_widget_show(dialog);
        return std::nullopt; // the dialog's response answers
    });
}

void dialog_open(Call& c, Responder r) { file_dialog(c, r, false); }
void dialog_save(Call& c, Responder r) { file_dialog(c, r, true); }

constexpr Entry kEntries[] = {
    {"plugin:clipboard-manager|read_text", read_text},
    {"plugin:clipboard-manager|write_text", write_text},
    {"plugin:dialog|open", dialog_open},
    {"plugin:dialog|save", dialog_save},
    {"plugin:webview|get_all_webviews", get_all_webviews},
    {"plugin:webview|internal_toggle_devtools", webview<v_toggle_devtools>},
    {"plugin:webview|webview_position", webview<v_position>},
    {"plugin:webview|webview_size", webview<v_size>},
    {"plugin:window|activity_name", query<q_none>},
    {"plugin:window|available_monitors", query<q_available_monitors>},
    {"plugin:window|current_monitor", query<q_current_monitor>},
    {"plugin:window|cursor_position", query<q_cursor_position>},
    {"plugin:window|get_all_windows", get_all_windows},
    {"plugin:window|hide", query<a_hide>},
    {"plugin:window|inner_position", query<q_inner_position>},
    {"plugin:window|inner_size", query<q_inner_size>},
    {"plugin:window|internal_toggle_maximize", query<a_toggle_maximize>},
    {"plugin:window|is_always_on_top", query<q_is_always_on_top>},
    {"plugin:window|is_closable", query<q_is_closable>},
    {"plugin:window|is_decorated", query<q_is_decorated>},
    {"plugin:window|is_enabled", query<q_is_enabled>},
    {"plugin:window|is_focused", query<q_is_focused>},
    {"plugin:window|is_fullscreen", query<q_is_fullscreen>},
    {"plugin:window|is_maximizable", query<q_is_maximizable>},
    {"plugin:window|is_maximized", query<q_is_maximized>},
    {"plugin:window|is_minimizable", query<q_is_minimizable>},
    {"plugin:window|is_minimized", query<q_is_minimized>},
    {"plugin:window|is_resizable", query<q_is_resizable>},
    {"plugin:window|is_visible", query<q_is_visible>},
    {"plugin:window|monitor_from_point", monitor_from_point},
    {"plugin:window|outer_position", query<q_outer_position>},
    {"plugin:window|outer_size", query<q_outer_size>},
    {"plugin:window|primary_monitor", query<q_primary_monitor>},
    {"plugin:window|scale_factor", query<q_scale_factor>},
    {"plugin:window|scene_identifier", query<q_none>},
    {"plugin:window|set_focus", query<a_set_focus>},
    {"plugin:window|set_title", set_title},
    {"plugin:window|show", query<a_show>},
    {"plugin:window|theme", query<q_theme>},
    {"plugin:window|title", query<q_title>},
    {"plugin:window|unminimize", query<a_unminimize>},
};

} // namespace

std::span<const Entry> window_entries() { return kEntries; }

} // namespace orv::shell::plugins
