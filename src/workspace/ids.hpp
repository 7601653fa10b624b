#pragma once
// Record ids and calendar days of the workspace area.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::workspace {

// `prefix`, a hyphen and the 32 lower-case hexadecimal digits of a fresh random version-4 UUID.
std::string new_record_id(std::string_view prefix);

// The UTC calendar day of a time in milliseconds since the Unix epoch, as "%Y-%m-%d".
std::string utc_date(std::int64_t ms);

// Days since 1970-01-01 of a "%Y-%m-%d" text (month and day of one or two digits, a year of
// at least one digit); none when the text is not a real date in that form.
std::optional<std::int64_t> parse_utc_date(std::string_view text);

} // namespace orv::workspace
