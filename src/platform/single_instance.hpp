#pragma once
// One running process per user: a Unix-domain socket in $XDG_RUNTIME_DIR named after the
// application identifier. A second start hands its arguments and working directory over.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orv::platform {

class SingleInstance {
public:
    using OnSecondLaunch = std::function<void(std::vector<std::string> argv, std::string cwd)>;

    // Takes the guard, or, when another process holds it, hands `argv` and `cwd` to that
    // process and returns null: the caller then ends.
    static Result<std::unique_ptr<SingleInstance>>
    acquire(std::string_view identifier, const std::vector<std::string>& argv, const std::filesystem::path& cwd);
    virtual ~SingleInstance() = default;
    // Starts accepting second launches; `handler` runs on a thread of the guard's own.
    virtual void listen(OnSecondLaunch handler) = 0;
};

} // namespace orv::platform
