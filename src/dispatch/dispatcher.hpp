#pragma once
// The command dispatcher: matches an invocation's name byte for byte against the command
// table and starts the command in its run mode.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "dispatch/command.hpp"
#include "shell/app_handle.hpp"

namespace orv::dispatch {

// One answer: a JSON value, or (ok false) the error as a JSON string.
struct Reply {
    bool ok;
    Json value;
};

struct Invocation {
    std::string command;
    Json payload;          // the argument object
    bool raw_body = false; // the caller sent bytes instead of a JSON value
    std::function<void(Reply)> reply;
};

// True when the name is in the table and the command was started (task) or run (inline);
// false, without an answer, when no command has that name.
bool dispatch_command(Invocation inv, const shell::AppHandle& app);

// The shell's answer to an unknown name.
std::string not_found_text(std::string_view name);

// Starts one command in its run mode: inline answers before returning, task answers later.
void start_command(const CommandEntry& entry, Invocation inv, const shell::AppHandle& app);

// Runs the command to its answer on the calling thread, whatever its run mode.
Reply run_command(const CommandEntry& entry, const Json& payload, bool raw_body, const shell::AppHandle& app);

std::span<const CommandEntry> command_table();
const CommandEntry* find_command(std::string_view name);

} // namespace orv::dispatch
