#include "startup/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "context/app_context.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "platform/single_instance.hpp"
#include "runtime/runtime.hpp"
#include "shell/hosts.hpp"
#include "shell/plugins.hpp"
#include "startup/deep_link.hpp"
#include "startup/init.hpp"
#include "startup/setup.hpp"
#include "startup/state.hpp"

ORV_LOG_TARGET("orvane_lib")

namespace orv::startup {
namespace {

[[noreturn]] void fatal(const std::string& message) {
    std::cerr << message << std::endl;
    std::exit(1);
}

template <class T> void best_effort(std::string_view prefix, const Result<T>& r) {
    if (!r) lg().warn("{}{}", prefix, r.error().display());
}

} // namespace

// The context is built on a thread with a large stack; the main thread waits for it.
void build_context() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, context::kContextStackBytes);
    pthread_t thread;
    int rc = pthread_create(
        &thread, &attr,
        [](void*) -> void* {
            pthread_setname_np(pthread_self(), "orv-context");
            (void)context::app_context();
            return nullptr;
        },
        nullptr);
    pthread_attr_destroy(&attr);
    if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    pthread_join(thread, nullptr);
}

void prepare_process() {
    log::init();
    // No git child process may ever prompt, whatever the parent environment said.
    for (auto [name, value] : {std::pair{"GIT_TERMINAL_PROMPT", "0"}, std::pair{"GCM_INTERACTIVE", "Never"},
                               std::pair{"GCM_GUI_PROMPT", "false"}, std::pair{"GCM_PROVIDER", "auto"}})
        if (setenv(name, value, 1) != 0) fatal(std::string("could not set ") + name);
    runtime::start();
}

int run(const RunOptions& options) {
    prepare_process();

    shell::AppHandle app;
    app.set_args(options.argv);
    auto state = create_managed_state(app);
    if (!state) fatal("extension host initialization failed: " + state.error().display());

    best_effort("ai foundation init failed: ", ai::ai_foundation_init());
    best_effort("sync foundation init failed: ", folders::sync_data_dir());
    best_effort("onboarding init failed: ", onboarding_init());
    best_effort("analytics init failed: ", analytics::analytics_warm_up());
    best_effort("automation init failed: ", automation::automation_init());
    best_effort("security init failed: ", security::security_init());
    forge::multiforge_config_warm();

    std::error_code ec;
    auto guard = platform::SingleInstance::acquire(context::app_context().config.identifier, options.argv,
                                                   std::filesystem::current_path(ec));
    if (!guard) {
        lg().warn("single instance unavailable: {}", guard.error().display());
    } else if (!*guard) {
        return 0; // the running instance has our arguments
    }

    build_context();
    // A launch by an opened link: the link waits in the current list for the interface to ask.
    deep_link_check_args(app, options.argv);
    // Second launches wait in the guard's queue until the context they read exists.
    if (guard && *guard)
        (*guard)->listen([app](std::vector<std::string> argv, std::string cwd) { on_second_instance(app, argv, cwd); });

    shell::Bridge bridge(app);
    if (auto r = bridge.start(); !r) fatal("error while building Orvane: " + r.error().display());

    auto setup = [state = *state, &guard](const shell::AppHandle& a) -> Result<void> {
        auto r = setup_app(a, state.mcp_state, state.mcp_access);
        if (!r) fatal("Failed to setup app: " + r.error().display());
        // From now on `orvane call` runs its commands here, the one owner of the store files.
        if (guard && *guard)
            (*guard)->take_calls(
                [a](std::string command, Json payload, std::function<void(platform::CallAnswer)> answer) {
                    run_handed_call(a, std::move(command), std::move(payload), std::move(answer));
                });
        return r;
    };
    int code = options.headless || !shell::display_available() ? shell::run_headless_host(app, bridge, setup)
                                                               : shell::run_gtk_host(app, bridge, setup);
    stop_background_tasks(app);
    bridge.stop();
    if (shell::restart_requested(app)) {
        if (guard && *guard) guard->reset(); // the new run takes the single-instance guard
        shell::relaunch(options.argv);
    }
    return code;
}

} // namespace orv::startup
