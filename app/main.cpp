// orvane: the window, or the headless host; `orvane call NAME [JSON]`; `orvane commands`.
#include <CLI/CLI.hpp>

#include "startup/run.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Orvane: a Git client for many repositories at once", "orvane"};
    app.allow_extras(); // deep links and the arguments a second start hands over
    // The update relaunch watcher asks a program file for its version this way.
    app.set_version_flag("--version", std::string(ORV_VERSION), "Print the program's version and exit");
    bool headless = false;
    app.add_flag("--headless", headless, "Serve the interface on 127.0.0.1 without a window");
    bool autostart = false; // read by the set-up hook from the process arguments
    app.add_flag("--autostart", autostart, "Started at log-on: begin hidden in the tray");

    auto* call = app.add_subcommand("call", "Run one command and print its JSON result");
    std::string name, args;
    call->add_option("name", name, "Command name")->required();
    call->add_option("args", args, "Arguments as one JSON object");

    app.add_subcommand("commands", "Print the command table, one name a line");

    CLI11_PARSE(app, argc, argv);
    if (*call) return orv::startup::call(name, args);
    if (app.got_subcommand("commands")) return orv::startup::list_commands();

    orv::startup::RunOptions options;
    options.headless = headless;
    options.argv.assign(argv, argv + argc);
    return orv::startup::run(options);
}
