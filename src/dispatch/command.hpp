#pragma once
// What a command is: a named handler in the fixed command table, its run mode, how its errors
// read, and the arguments it takes out of the invocation by key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "shell/app_handle.hpp"

namespace orv::dispatch {

enum class RunMode : std::uint8_t { Task, Inline };

// Whether a failing body answers with the redacted user error text or its plain display text.
enum class ErrorText : std::uint8_t { Redacted, Plain };

// The arguments of one invocation, taken out by key. A failure is remembered so the command
// answers with its exact text ("invalid args `path` for command `repo_status`: ...").
class Args {
public:
    Args(std::string_view command, const Json& payload, bool raw_body = false)
        : command_(command), payload_(payload), raw_(raw_body) {}

    // A required argument; for std::optional<T>, an absent key or null is none.
    template <class T> Result<T> get(std::string_view key) const {
        if (raw_)
            return failed(key, "command " + std::string(command_) + " expected a value for key " + std::string(key) +
                                   " but the IPC call used a bytes payload");
        const Json* v = find(key);
        if constexpr (codec::is_optional<T>::value) {
            if (key.empty()) return failed(key, no_name_text());
            if (!v || v->is_null()) return T{};
            auto d = codec::decode_value<typename T::value_type>(*v);
            if (!d) return failed(key, d.error().message);
            return T(std::move(*d));
        } else {
            if (key.empty()) return failed(key, no_name_text());
            if (!v)
                return failed(key, "command " + std::string(command_) + " missing required key " + std::string(key));
            auto d = codec::decode_value<T>(*v);
            if (!d) return failed(key, d.error().message);
            return std::move(*d);
        }
    }

    std::string_view command() const { return command_; }
    const Json& payload() const { return payload_; }
    // The wrapped text of the argument that failed, if one did.
    const std::optional<std::string>& failure() const { return failure_; }

private:
    const Json* find(std::string_view key) const;
    std::string no_name_text() const;
    tl::unexpected<AppError> failed(std::string_view key, const std::string& reason) const;

    std::string_view command_;
    const Json& payload_;
    bool raw_;
    mutable std::optional<std::string> failure_;
};

// What the command may use of the application besides its arguments.
struct Ctx {
    const shell::AppHandle& app;
    std::string_view command;
};

using Handler = Result<Json> (*)(Ctx& ctx, const Args& args);

// What a command takes and answers, for the interface's declarations.
struct ArgShape {
    std::string_view key;
    const codec::TypeOps* type;
};
struct CommandShape {
    std::vector<ArgShape> args; // in the order they are taken out
    const codec::TypeOps* answer;
};

struct CommandEntry {
    std::string_view name;
    std::uint8_t subsystem;
    RunMode mode;
    ErrorText errors;
    Handler handler;
    CommandShape (*shape)() = nullptr; // typed commands (dispatch/typed.hpp)
};

} // namespace orv::dispatch
