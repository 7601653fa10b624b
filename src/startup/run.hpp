#pragma once
// The program's entry points: the window (or the headless host), and the command-line verbs
// that script, test and measure it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "platform/single_instance.hpp"
#include "shell/app_handle.hpp"

namespace orv::startup {

struct RunOptions {
    bool headless = false;         // serve the interface on 127.0.0.1 without a window
    std::vector<std::string> argv; // the whole command line, program name first
};

// Starts the program and runs its event loop; the result is the process's exit code.
int run(const RunOptions& options);

// Runs one command through the dispatcher and prints its JSON result (exit 0) or its error
// text (exit 1). While an instance of the program runs, that instance runs the command.
int call(std::string_view name, std::string_view args_json);

// Runs a command that `orvane call` handed to this instance, as the bridge runs one, and
// answers it as `orvane call` prints it.
void run_handed_call(const shell::AppHandle& app, std::string command, Json payload,
                     std::function<void(platform::CallAnswer)> answer);

// Prints the command table, one name a line.
int list_commands();

// Sets up the process as every entry point needs it: logging and git's fixed environment.
void prepare_process();

// Builds the application context on a thread with a stack large enough for it.
void build_context();

} // namespace orv::startup
