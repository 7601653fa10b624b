#pragma once
// The application handle: how commands and background code reach the window (events, window
// operations) and the managed state. Cheap to copy; every copy is the same application.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "core/json.hpp"

namespace orv::context {
struct AppContext;
}

namespace orv::shell {

struct TrayItem {
    std::string id; // empty: a separator
    std::string label;
};

struct TraySpec {
    std::string id;
    std::string tooltip;
    std::vector<TrayItem> items;
    std::function<void(std::string_view item_id)> on_menu; // on the event-loop thread
    std::function<void()> on_left_click;                   // released left button
};

// What a window host (the GTK window, the headless host) does for the rest of the program.
// Window operations name a window by its label ("main") and do nothing when it does not
// exist; they may be called from any thread and run on the event-loop thread.
class Host {
public:
    virtual ~Host() = default;
    virtual bool has_window(std::string_view label) = 0;
    virtual void show(std::string_view label) = 0;
    virtual void hide(std::string_view label) = 0;
    virtual void unminimize(std::string_view label) = 0;
    virtual void focus(std::string_view label) = 0;
    // Closing the window hides it instead.
    virtual void hide_on_close(std::string_view label) = 0;
    // The tray icon (the application icon) with its menu; an error ends set-up.
    virtual tl::expected<void, std::string> create_tray(TraySpec spec) = 0;
    // Asks the event loop to end with this exit code.
    virtual void exit(int code) = 0;
    // Runs `fn` on the event-loop thread with the window's native handle (a GtkWindow*); false,
    // without running it, when there is no such window (always, for a host without windows).
    virtual bool with_native_window(std::string_view label, std::function<void(void* native)> fn) {
        (void)label, (void)fn;
        return false;
    }
};

using EventListener = std::function<void(std::string_view event, const std::string& payload_text)>;

class AppHandle {
public:
    // A handle without a window: events reach only listeners (the command line's `call`).
    AppHandle();

    // Pushes an event to every window (through the bridge's event stream).
    void emit(std::string_view event, const Json& payload) const;
    std::size_t listen(EventListener l) const;
    void unlisten(std::size_t id) const;

    template <class T> void manage(std::shared_ptr<T> value) const {
        std::lock_guard lock(core_->mu);
        core_->state[std::type_index(typeid(T))] = std::move(value);
    }
    // Managed state by type; null when nothing of that type is managed.
    template <class T> std::shared_ptr<T> state() const {
        std::lock_guard lock(core_->mu);
        auto it = core_->state.find(std::type_index(typeid(T)));
        return it == core_->state.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    const context::AppContext& context() const;

    // The window host; null until one is attached and after it is gone.
    void set_host(Host* host) const;
    Host* host() const;

    // This process's command-line arguments, the program name first.
    void set_args(std::vector<std::string> args) const;
    std::vector<std::string> args() const;

    bool same_as(const AppHandle& other) const { return core_ == other.core_; }

private:
    struct Core;

public:
    // A reference that does not keep the application alive, for callbacks the application
    // itself holds (its listeners): a copy of the handle there would never be freed.
    class Weak {
    public:
        std::optional<AppHandle> lock() const {
            auto core = core_.lock();
            return core ? std::optional<AppHandle>(AppHandle(std::move(core))) : std::nullopt;
        }

    private:
        friend class AppHandle;
        std::weak_ptr<Core> core_;
    };
    Weak weak() const {
        Weak w;
        w.core_ = core_;
        return w;
    }

private:
    explicit AppHandle(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    struct Core {
        mutable std::mutex mu;
        std::unordered_map<std::type_index, std::shared_ptr<void>> state;
        std::unordered_map<std::size_t, EventListener> listeners;
        std::size_t next_listener = 1;
        Host* host = nullptr;
        std::vector<std::string> args;
    };
    std::shared_ptr<Core> core_;
};

} // namespace orv::shell
