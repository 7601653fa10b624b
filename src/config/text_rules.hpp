#pragma once
// Text rules the configuration area shares: Unicode lower-casing of names and hosts, and the
// component-wise path equality that extra paths and discovered repositories are compared by.

#include <string>
#include <string_view>

namespace orv::config {

// Full Unicode lower-casing of UTF-8 text (invalid bytes become U+FFFD).
std::string lower_unicode(std::string_view s);

// Equal texts, or equal components: "/" and "\" separate alike, repeated and trailing
// separators and "." components (but a leading one of a relative path) do not count, ".." is
// kept, a drive letter compares without regard to case and everything else with it.
bool path_equal(std::string_view a, std::string_view b);

} // namespace orv::config
