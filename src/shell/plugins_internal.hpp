#pragma once
// What the plugin command files share: the call, the one-shot responder and the entry table.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json.hpp"
#include "dispatch/command.hpp"
#include "dispatch/dispatcher.hpp"
#include "runtime/runtime.hpp"
#include "shell/app_handle.hpp"

namespace orv::shell::plugins {

// Answers a call exactly once. A call that is dropped unanswered (its window went away with the
// work queued for it) still answers, so the page's promise never hangs.
class Responder {
public:
    explicit Responder(std::function<void(dispatch::Reply)> reply);
    void operator()(Result<Json> result) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

struct Call {
    const AppHandle& app;
    const dispatch::Args& args;
    std::string_view key;
};

using Handler = void (*)(Call& call, Responder respond);

struct Entry {
    std::string_view key;
    Handler handler;
};

// Adapters: a function answered on the calling thread, or on the blocking pool (it waits on a
// child process, the network or the window's event loop).
template <Result<Json> (*F)(Call&)> void now(Call& c, Responder r) { r(F(c)); }
template <Result<Json> (*F)(Call&)> void blocking(Call& c, Responder r) {
    runtime::spawn_blocking([app = c.app, payload = c.args.payload(), key = std::string(c.key), r] {
        dispatch::Args args(key, payload);
        Call inner{app, args, key};
        r(F(inner));
    });
}

// The entries of the GTK-backed plugins (window, webview, clipboard, dialog) and the updater.
std::span<const Entry> window_entries();
std::span<const Entry> updater_entries();

// "the clipboard is not available in headless mode"
std::string headless_text(std::string_view what);

} // namespace orv::shell::plugins
