#pragma once
// One running process per user: a Unix-domain socket in $XDG_RUNTIME_DIR named after the
// application identifier. A second start hands its arguments and working directory over, and
// `orvane call` hands its command over, so that the running process stays the one owner of
// the store files while it runs.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::platform {

// A command's answer as `orvane call` prints it: the value's compact JSON text, or (ok false)
// the error text.
struct CallAnswer {
    bool ok = false;
    std::string text;
};

class SingleInstance {
public:
    using OnSecondLaunch = std::function<void(std::vector<std::string> argv, std::string cwd)>;
    // Starts one handed-over command and returns at once; `answer` may run later, on any thread.
    using OnCall = std::function<void(std::string command, Json payload, std::function<void(CallAnswer)> answer)>;

    // Takes the guard, or, when another process holds it, hands `argv` and `cwd` to that
    // process and returns null: the caller then ends.
    static Result<std::unique_ptr<SingleInstance>>
    acquire(std::string_view identifier, const std::vector<std::string>& argv, const std::filesystem::path& cwd);
    virtual ~SingleInstance() = default;
    // Starts accepting connections; second launches run `handler` one at a time, on a thread of
    // the runtime's blocking pool.
    virtual void listen(OnSecondLaunch handler) = 0;
    // From now on handed-over commands go to `handler`; those that came earlier waited for it.
    virtual void take_calls(OnCall handler) = 0;
};

// Hands a command to the running instance and waits for its answer, however long the command
// runs, as long as that process lives. Nothing when no instance took the command (none runs,
// it was ending, or it could not be reached, which is logged), so that the caller runs it
// itself; an error when the instance took it and ended before it answered.
Result<std::optional<CallAnswer>> call_running_instance(std::string_view identifier, std::string_view command,
                                                        const Json& payload);

} // namespace orv::platform
