// The command-line verbs `call` and `commands`.
#include <cstdio>
#include <iostream>
#include <string>

#include "context/app_context.hpp"
#include "core/codec.hpp"
#include "dispatch/dispatcher.hpp"
#include "platform/single_instance.hpp"
#include "runtime/runtime.hpp"
#include "startup/run.hpp"
#include "startup/state.hpp"

namespace orv::startup {
namespace {

platform::CallAnswer answer_of(const dispatch::Reply& reply) {
    if (reply.ok) return {true, json::to_text(reply.value)};
    return {false, reply.value.is_string() ? reply.value.get<std::string>() : json::to_text(reply.value)};
}

int print(const platform::CallAnswer& answer) {
    (answer.ok ? std::cout : std::cerr) << answer.text << "\n";
    return answer.ok ? 0 : 1;
}

} // namespace

void run_handed_call(const shell::AppHandle& app, std::string command, Json payload,
                     std::function<void(platform::CallAnswer)> answer) {
    dispatch::Invocation inv{command, std::move(payload), false, [answer](dispatch::Reply r) { answer(answer_of(r)); }};
    if (!dispatch::dispatch_command(std::move(inv), app)) answer({false, dispatch::not_found_text(command)});
}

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
    // A running instance owns the store files: it runs the command, and its window sees the change.
    build_context();
    auto handed = platform::call_running_instance(context::app_context().config.identifier, name, payload);
    if (!handed || *handed) {
        runtime::stop();
        return handed ? print(**handed) : print({false, handed.error().display()});
    }
    shell::AppHandle app;
    create_managed_state(app);
    auto reply = dispatch::run_command(*entry, payload, false, app);
    runtime::stop();
    return print(answer_of(reply));
}

int list_commands() {
    for (const auto& e : dispatch::command_table())
        std::cout << e.name << "\n";
    return 0;
}

} // namespace orv::startup
