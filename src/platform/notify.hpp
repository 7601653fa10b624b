#pragma once
// Desktop notifications: shown by a task of their own; a failure is only logged.

#include <string>

#include "shell/app_handle.hpp"

namespace orv::platform {

void desktop_notify_spawn(const shell::AppHandle& app, std::string title, std::string body);

} // namespace orv::platform
