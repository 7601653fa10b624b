// The command-line verbs `call` and `commands`.
#include <cstdio>
#include <iostream>
#include <string>

#include "core/codec.hpp"
#include "dispatch/dispatcher.hpp"
#include "runtime/runtime.hpp"
#include "startup/run.hpp"
#include "startup/state.hpp"

namespace orv::startup {

int call(std::string_view name, std::string_view args_json) {
    prepare_process();
    Json payload = Json::object();
    if (!args_json.empty()) {
        auto parsed = codec::parse(args_json);
        if (!parsed) {
            std::cerr << "json error: " << parsed.error().text() << "\n";
            return 2;
        }
        payload = std::move(*parsed);
    }
    const auto* entry = dispatch::find_command(name);
    if (!entry) {
        std::cerr << dispatch::not_found_text(name) << "\n";
        return 1;
    }
    shell::AppHandle app;
    create_managed_state(app);
    auto reply = dispatch::run_command(*entry, payload, false, app);
    runtime::stop();
    if (reply.ok) {
        std::cout << json::to_text(reply.value) << "\n";
        return 0;
    }
    std::cerr << (reply.value.is_string() ? reply.value.get<std::string>() : json::to_text(reply.value)) << "\n";
    return 1;
}

int list_commands() {
    for (const auto& e : dispatch::command_table())
        std::cout << e.name << "\n";
    return 0;
}

} // namespace orv::startup
