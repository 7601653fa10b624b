#pragma once
// Two lookups other parts of the program make through this area: the user names git's global
// configuration keeps for credential URLs, and the repositories the configuration names.

#include <string>
#include <vector>

#include "config/credentials.hpp"
#include "core/error.hpp"

namespace orv::repo {

// (url, username) of every global `credential.<url>.username`, by lower-cased URL; empty when
// there is none. Fails only when git cannot be started. Blocking.
Result<std::vector<config::GitCredentialEntry>> credential_usernames_list();

// The paths of the repositories found under the configured roots and extra paths, in
// discovery order. Fails only when the configuration cannot be loaded. Blocking.
Result<std::vector<std::string>> configured_repo_paths();

} // namespace orv::repo
