#pragma once
// Handing a repository item to the desktop: the file manager on the folder that holds a file,
// and a terminal window in a folder. Both start a program and do not wait for it.

#include <string_view>

#include "core/error.hpp"

namespace orv::repo {

// Opens the folder that holds `file` (resolved inside the repository; "" is the repository
// folder itself, so its parent opens) with xdg-open, or `gio open` where xdg-open is missing.
// Blocking.
Result<void> reveal_repo_file(std::string_view path, std::string_view file);

// Starts the user's terminal ($TERMINAL, else x-terminal-emulator) with `path` as its working
// folder; a folder that does not exist is the Io error of the start.
Result<void> open_in_shell(std::string_view path);

} // namespace orv::repo
