#pragma once
// The guard of the raw git console (and of custom batch operations): the words the user types
// reach git as one argument vector, and words that would make git start some other program
// (configuration overrides, alternative exec paths, upload-pack and exec options, commands that
// exist to run other programs, configuration keys that name programs) are refused before git
// starts.

#include <string>
#include <vector>

#include "core/error.hpp"

namespace orv::repo {

// Ok, or Invalid naming the refused word.
Result<void> raw_git_args_check(const std::vector<std::string>& args);

} // namespace orv::repo
