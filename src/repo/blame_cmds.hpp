#pragma once
// Line-by-line blame of one file as the blame command asks it. Blocking.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "git/blame.hpp"

namespace orv::repo {

// Blame of `file` (repository-relative; "\" separates components too) at `revspec`, HEAD when
// it is absent or blank.
Result<std::vector<git::BlameLine>> git_file_blame_lines(std::string_view repo_path, std::string_view file,
                                                         const std::optional<std::string>& revspec);

} // namespace orv::repo
