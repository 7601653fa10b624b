#pragma once
// Record ids of the workspace area.

#include <string>
#include <string_view>

namespace orv::workspace {

// `prefix`, a hyphen and the 32 lower-case hexadecimal digits of a fresh random version-4 UUID.
std::string new_record_id(std::string_view prefix);

} // namespace orv::workspace
