#include "shell/gtk_host.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "context/app_context.hpp"
#include "core/log.hpp"
#include "shell/gtk_tray.hpp"
#include "shell/hosts.hpp"
#include "shell/window_fit.hpp"

ORV_LOG_TARGET("orvane_lib::shell::gtk")

namespace orv::shell {
namespace {

bool gtk_ready() {
    static const bool ok = gtk_init_check(nullptr, nullptr);
    return ok;
}

// What the host shares with work queued on the loop, which may run after the host is gone.
struct LoopState {
    std::thread::id loop_thread = std::this_thread::get_id();
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::mutex mu;
    std::condition_variable cv;
    std::atomic<bool> ended{false};
    int exit_code = 0;
    std::set<std::string, std::less<>> labels; // guarded by mu: has_window from any thread

    ~LoopState() { g_main_loop_unref(loop); }
    bool on_loop_thread() const { return std::this_thread::get_id() == loop_thread; }
    void quit(int code) {
        exit_code = code;
        g_main_loop_quit(loop);
    }
};

struct Queued {
    std::shared_ptr<LoopState> state;
    std::function<void()> fn;
};

// Always through the loop, even from the loop thread (exit() during set-up must wait for it).
void queue(const std::shared_ptr<LoopState>& state, std::function<void()> fn) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* q = static_cast<Queued*>(data);
            if (!q->state->ended) q->fn();
            return G_SOURCE_REMOVE;
        },
        new Queued{state, std::move(fn)}, [](gpointer data) { delete static_cast<Queued*>(data); });
}

struct Window {
    std::string label;
    GtkWidget* widget = nullptr;
    bool hide_on_close = false;
    std::shared_ptr<LoopState> state;
};

gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* w = static_cast<Window*>(data);
    if (!w->hide_on_close) return FALSE;
    gtk_widget_hide(widget);
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* w = static_cast<Window*>(data);
    w->widget = nullptr;
    bool last;
    {
        std::lock_guard lock(w->state->mu);
        w->state->labels.erase(w->label);
        last = w->state->labels.empty();
    }
    // A window that was allowed to close ends the program when it was the last one.
    if (last && !w->state->ended) w->state->quit(0);
}

// The work area (the screen less panels and docks) of the monitor a centred window opens on:
// the primary one, else the first. Empty when the display names no monitor.
WindowSize work_area() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return {};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

// The window stays on the interface: navigation anywhere else is refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto& origin = *static_cast<std::string*>(data);
    if (uri && std::string_view(uri).substr(0, origin.size()) == origin) {
        webkit_policy_decision_use(decision);
    } else {
        lg().debug("the window refused to leave the interface");
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

class GtkHostImpl final : public GtkHost {
public:
    GtkHostImpl(std::shared_ptr<LoopState> state, const Bridge& bridge) : state_(std::move(state)), bridge_(bridge) {}

    ~GtkHostImpl() override {
        tray_.reset();
        for (auto& w : windows_)
            if (w->widget) gtk_widget_destroy(w->widget);
    }

    void open_main_window() {
        const auto& cfg = context::app_context().config.main_window;
        auto w = std::make_unique<Window>();
        w->label = std::string(cfg.label);
        w->state = state_;
        GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        w->widget = win;
        gtk_window_set_title(GTK_WINDOW(win), std::string(cfg.title).c_str());
        // A screen smaller than the configured size (a 1366 x 768 laptop) gets a window that fits
        // it, centred, rather than one whose right and bottom edges lie off-screen.
        const auto fit =
            fit_window({cfg.width, cfg.height}, {cfg.min_width, cfg.min_height}, work_area(), cfg.decorations);
        if (fit.shrunk) lg().info("the window opens at {} x {} to fit the screen", fit.size.width, fit.size.height);
        gtk_window_set_default_size(GTK_WINDOW(win), fit.size.width, fit.size.height);
        GdkGeometry hints{};
        hints.min_width = fit.min.width;
        hints.min_height = fit.min.height;
        gtk_window_set_geometry_hints(GTK_WINDOW(win), nullptr, &hints, GDK_HINT_MIN_SIZE);
        gtk_window_set_resizable(GTK_WINDOW(win), cfg.resizable);
        if (cfg.centered || fit.shrunk) gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
        GdkPixbuf* icon = app_icon_pixbuf();
        gtk_window_set_icon(GTK_WINDOW(win), icon);
        g_object_unref(icon);

        GtkWidget* view = webkit_web_view_new();
        auto origin = "http://127.0.0.1:" + std::to_string(bridge_.port()) + "/";
        g_signal_connect_data(
            view, "decide-policy", G_CALLBACK(on_decide_policy), new std::string(origin),
            [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
        gtk_container_add(GTK_CONTAINER(win), view);
        gtk_widget_show(view);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), bridge_.page_url().c_str());

        g_signal_connect(win, "delete-event", G_CALLBACK(on_delete), w.get());
        g_signal_connect(win, "destroy", G_CALLBACK(on_destroy), w.get());
        {
            std::lock_guard lock(state_->mu);
            state_->labels.insert(w->label);
        }
        if (cfg.visible) gtk_widget_show(win);
        windows_.push_back(std::move(w));
    }

    bool has_window(std::string_view label) override {
        std::lock_guard lock(state_->mu);
        return state_->labels.find(label) != state_->labels.end();
    }

    void show(std::string_view label) override {
        with_window(label, [](Window& w) { gtk_widget_show(w.widget); });
    }
    void hide(std::string_view label) override {
        with_window(label, [](Window& w) { gtk_widget_hide(w.widget); });
    }
    void unminimize(std::string_view label) override {
        with_window(label, [](Window& w) { gtk_window_deiconify(GTK_WINDOW(w.widget)); });
    }
    void focus(std::string_view label) override {
        with_window(label, [](Window& w) { gtk_window_present(GTK_WINDOW(w.widget)); });
    }
    void hide_on_close(std::string_view label) override {
        with_window(label, [](Window& w) { w.hide_on_close = true; });
    }

    void close(std::string_view label) override {
        with_window(label, [](Window& w) {
            // What the window manager's close button delivers.
            GdkEvent* ev = gdk_event_new(GDK_DELETE);
            if (GdkWindow* gw = gtk_widget_get_window(w.widget)) ev->any.window = GDK_WINDOW(g_object_ref(gw));
            ev->any.send_event = TRUE;
            gboolean handled = FALSE;
            g_signal_emit_by_name(w.widget, "delete-event", ev, &handled);
            if (!handled) gtk_widget_destroy(w.widget);
            gdk_event_free(ev);
        });
    }

    bool is_visible(std::string_view label) override {
        return answer_on_loop<bool>(
            [this, label = std::string(label)] {
                Window* w = find(label);
                return w && gtk_widget_get_visible(w->widget);
            },
            false);
    }

    tl::expected<void, std::string> create_tray(TraySpec spec) override {
        using R = tl::expected<void, std::string>;
        return answer_on_loop<R>(
            [this, spec = std::move(spec)]() mutable -> R {
                auto tray = GtkTray::create(std::move(spec));
                if (!tray) return tl::unexpected(tray.error());
                tray_ = std::move(*tray);
                return {};
            },
            tl::unexpected(std::string("the window loop has ended")));
    }

    void exit(int code) override {
        queue(state_, [state = state_.get(), code] { state->quit(code); });
    }

    bool with_native_window(std::string_view label, std::function<void(void*)> fn) override {
        if (!has_window(label)) return false;
        with_window(label, [fn = std::move(fn)](Window& w) { fn(w.widget); });
        return true;
    }

private:
    Window* find(std::string_view label) {
        for (auto& w : windows_)
            if (w->label == label && w->widget) return w.get();
        return nullptr;
    }

    template <class F> void with_window(std::string_view label, F fn) {
        auto run = [this, label = std::string(label), fn] {
            if (Window* w = find(label)) fn(*w);
        };
        if (state_->on_loop_thread() && !state_->ended)
            run();
        else
            queue(state_, run);
    }

    // Runs `fn` on the loop and waits for its answer; `ended` when the loop is gone first.
    template <class R, class F> R answer_on_loop(F fn, R ended) {
        if (state_->on_loop_thread()) return state_->ended ? ended : fn();
        auto answer = std::make_shared<std::optional<R>>();
        queue(state_, [state = state_, answer, fn = std::move(fn)]() mutable {
            R r = fn();
            std::lock_guard lock(state->mu);
            *answer = std::move(r);
            state->cv.notify_all();
        });
        std::unique_lock lock(state_->mu);
        state_->cv.wait(lock, [&] { return answer->has_value() || state_->ended; });
        return answer->has_value() ? std::move(**answer) : ended;
    }

    std::shared_ptr<LoopState> state_;
    const Bridge& bridge_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::unique_ptr<GtkTray> tray_;
};

} // namespace

bool display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) return false;
    return gtk_ready();
}

int run_gtk_host(const AppHandle& app, Bridge& bridge, const SetupHook& setup) {
    if (!gtk_ready()) {
        lg().warn("no display for the window: serving the interface headless");
        return run_headless_host(app, bridge, setup);
    }
    auto state = std::make_shared<LoopState>();
    int code = 0;
    {
        GtkHostImpl host(state, bridge);
        host.open_main_window();
        app.set_host(&host);
        if (auto r = setup(app); !r) {
            lg().error("set-up failed: {}", r.error().display());
            code = 1;
        } else {
            g_main_loop_run(state->loop);
            code = state->exit_code;
        }
        app.set_host(nullptr);
        {
            std::lock_guard lock(state->mu);
            state->ended = true;
        }
        state->cv.notify_all();
    } // the host's windows and tray go here, on the loop thread
    // Let the toolkit finish the teardown and drop work queued for the ended loop.
    for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i)
        g_main_context_iteration(nullptr, FALSE);
    return code;
}

} // namespace orv::shell
