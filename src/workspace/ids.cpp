#include "workspace/ids.hpp"

#include <cstdio>

#include <uuid/uuid.h>

namespace orv::workspace {
namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Reads up to `max_digits` decimal digits at `i`; false when there is none.
bool digits(std::string_view s, std::size_t& i, std::size_t max_digits, std::int64_t& out) {
    std::size_t start = i;
    out = 0;
    while (i < s.size() && i - start < max_digits && s[i] >= '0' && s[i] <= '9')
        out = out * 10 + (s[i++] - '0');
    return i > start;
}

} // namespace

std::string new_record_id(std::string_view prefix) {
    uuid_t u;
    uuid_generate_random(u);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(prefix);
    out += '-';
    for (unsigned char b : u) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string utc_date(std::int64_t ms) {
    std::int64_t days = ms / 86'400'000 - (ms % 86'400'000 < 0 ? 1 : 0);
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return buf;
}

std::optional<std::int64_t> parse_utc_date(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t y = 0, m = 0, d = 0;
    if (!digits(s, i, 9, y)) return std::nullopt;
    if (i >= s.size() || s[i++] != '-' || !digits(s, i, 2, m)) return std::nullopt;
    if (i >= s.size() || s[i++] != '-' || !digits(s, i, 2, d)) return std::nullopt;
    if (i != s.size()) return std::nullopt;
    if (negative) y = -y;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return std::nullopt;
    if (d > kDays[m - 1] + (m == 2 && leap(y) ? 1 : 0)) return std::nullopt;
    return days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

} // namespace orv::workspace
