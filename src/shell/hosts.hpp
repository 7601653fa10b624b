#pragma once
// The two window hosts. Each runs the event loop on the calling thread until exit() is asked
// for, calls `setup` once when the loop is ready, and returns the exit code.

#include <functional>

#include "core/error.hpp"
#include "shell/app_handle.hpp"
#include "shell/bridge.hpp"

namespace orv::shell {

using SetupHook = std::function<Result<void>(const AppHandle&)>;

// True when a graphical display is reachable.
bool display_available();

// The GTK window with the web view on the bridge's page, the tray and notifications.
int run_gtk_host(const AppHandle& app, Bridge& bridge, const SetupHook& setup);

// No window: prints the interface's URL and serves it to any browser on 127.0.0.1. SIGINT and
// SIGTERM end the loop with code 0.
int run_headless_host(const AppHandle& app, Bridge& bridge, const SetupHook& setup);

} // namespace orv::shell
