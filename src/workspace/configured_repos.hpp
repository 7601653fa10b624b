#pragma once
// The repositories of the application configuration, as discovery lists them.

#include <string>
#include <vector>

#include "core/error.hpp"

namespace orv::workspace {

struct ConfiguredRepo {
    std::string path;
    std::string name;
};

// Loads the configuration and discovers the repositories under its roots and extra paths;
// fails only when the configuration cannot be loaded.
Result<std::vector<ConfiguredRepo>> configured_repos();

} // namespace orv::workspace
