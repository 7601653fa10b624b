#pragma once
// The `git submodule` runs of the user interface. The listing and the tracked branch are the
// git layer's (git/submodules.hpp).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

// The `git submodule` runs; each answers git's output whatever its exit code. Blocking.
Result<git::GitCliOutput> submodule_add(std::string_view path, std::string_view url, std::string_view target_path,
                                        const std::optional<std::string>& branch);
Result<git::GitCliOutput> submodule_update(std::string_view path, std::string_view name, bool init, bool recursive);
Result<git::GitCliOutput> submodule_sync(std::string_view path, std::string_view name);
Result<git::GitCliOutput> submodule_deinit(std::string_view path, std::string_view name, bool force);

} // namespace orv::repo
