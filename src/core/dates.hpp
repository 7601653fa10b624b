#pragma once
// Times and calendar days in UTC: the clock as Unix seconds and milliseconds, days in ISO form
// ("2024-03-09") and instants in RFC 3339 form ("2024-03-09T12:00:00Z"), written and read.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::dates {

using Days = std::chrono::sys_days;
using Seconds = std::chrono::sys_seconds;
using Millis = std::chrono::sys_time<std::chrono::milliseconds>;
using Nanos = std::chrono::sys_time<std::chrono::nanoseconds>;

// Whole seconds and milliseconds since the Unix epoch.
std::int64_t unix_secs_now();
std::int64_t unix_ms_now();
constexpr Seconds from_unix_secs(std::int64_t secs) { return Seconds(std::chrono::seconds(secs)); }
constexpr Millis from_unix_ms(std::int64_t ms) { return Millis(std::chrono::milliseconds(ms)); }

// The UTC day that holds `t` (times before 1970 belong to the day they fall in).
template <class D> constexpr Days utc_day(std::chrono::sys_time<D> t) {
    return std::chrono::floor<std::chrono::days>(t);
}

// "YYYY-MM-DD".
std::string iso_day(Days day);
template <class D> std::string iso_day(std::chrono::sys_time<D> t) { return iso_day(utc_day(t)); }

// A day written "YYYY-MM-DD", leniently: month and day of one or two digits, a year of one to
// five digits with an optional sign. None when the text is anything else or no real day.
std::optional<Days> parse_iso_day(std::string_view text);

// RFC 3339 in UTC: the seconds, a fraction of three, six or nine digits when there is one, and
// `zone` ("Z", or "+00:00" where a reader wants an offset).
std::string rfc3339(Seconds whole, std::chrono::nanoseconds fraction, std::string_view zone = "Z");
template <class D> std::string rfc3339(std::chrono::sys_time<D> t, std::string_view zone = "Z") {
    const auto whole = std::chrono::floor<std::chrono::seconds>(t);
    return rfc3339(whole, std::chrono::duration_cast<std::chrono::nanoseconds>(t - whole), zone);
}

// An RFC 3339 date and time with "Z" or a numeric offset ("T" and "Z" of either case), as the
// instant it names; none for anything else, including a day or time that does not exist.
std::optional<Nanos> parse_rfc3339(std::string_view text);

} // namespace orv::dates
