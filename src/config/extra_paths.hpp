#pragma once
// The configuration changes behind the settings screen's single-value commands.

#include <string_view>

#include "config/app_config.hpp"
#include "core/error.hpp"

namespace orv::config {

// Appends `path` (taken exactly as given) to extra_paths when it exists and no entry equals it
// by path equality; only an append writes the file. Fails with "path does not exist: <path>".
Result<AppConfig> app_config_add_path(std::string_view path);

// Removes every entry equal to `path` by path equality and saves, whether or not one went.
Result<AppConfig> app_config_remove_path(std::string_view path);

// Sets first_run_dismissed and saves, also when it was set already.
Result<AppConfig> app_config_dismiss_first_run();

} // namespace orv::config
