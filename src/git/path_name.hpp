#pragma once
// The last component of a path as a path library sees it.

#include <optional>
#include <string_view>

namespace orv::git {

// Trailing slashes and "." components do not count; "..", "/" and "" have no name.
std::optional<std::string_view> path_file_name(std::string_view path);

} // namespace orv::git
