#pragma once
// The branch lists of many repositories at once, for the multi-repository branch view.

#include <string>
#include <vector>

#include "git/branches.hpp"

namespace orv::repo {

// One record per path, each listed by its own task on the blocking pool at the same time; a
// repository that cannot be listed answers its error text. Sorted by name, case folded.
std::vector<git::RepoBranchesReply> branches_for_all_paths(const std::vector<std::string>& paths);

} // namespace orv::repo
