#pragma once
// The auto-commit engine's process-wide application handle, filled once by the set-up hook.

#include <optional>

#include "shell/app_handle.hpp"

namespace orv::autocommit {

// Keeps the first handle offered; later ones are dropped.
void autocommit_app_handle_install(shell::AppHandle handle);
std::optional<shell::AppHandle> autocommit_app_handle();

} // namespace orv::autocommit
