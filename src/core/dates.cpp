#include "core/dates.hpp"

#include <date/date.h>
#include <fmt/format.h>

namespace orv::dates {
namespace {

using namespace std::chrono;

// Reads from `min` to `max` decimal digits at `i`; false when fewer are there.
bool digits(std::string_view s, std::size_t& i, std::size_t min, std::size_t max, std::int64_t& out) {
    const std::size_t start = i;
    out = 0;
    while (i < s.size() && i - start < max && s[i] >= '0' && s[i] <= '9')
        out = out * 10 + (s[i++] - '0');
    return i - start >= min;
}

bool take(std::string_view s, std::size_t& i, char c) {
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}

std::optional<Days> real_day(std::int64_t y, std::int64_t m, std::int64_t d) {
    if (y < static_cast<int>(year::min()) || y > static_cast<int>(year::max()) || m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    const year_month_day ymd{year(static_cast<int>(y)), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
    if (!ymd.ok()) return std::nullopt;
    return Days(ymd);
}

} // namespace

std::int64_t unix_secs_now() { return duration_cast<seconds>(system_clock::now().time_since_epoch()).count(); }

std::int64_t unix_ms_now() { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); }

std::string iso_day(Days day) { return date::format("%F", day); }

std::optional<Days> parse_iso_day(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t y = 0, m = 0, d = 0;
    if (!digits(s, i, 1, 5, y) || !take(s, i, '-') || !digits(s, i, 1, 2, m) || !take(s, i, '-') ||
        !digits(s, i, 1, 2, d) || i != s.size())
        return std::nullopt;
    return real_day(negative ? -y : y, m, d);
}

std::string rfc3339(Seconds whole, nanoseconds fraction, std::string_view zone) {
    std::string out = date::format("%FT%T", whole);
    const auto ns = fraction.count();
    if (ns > 0 && ns < 1'000'000'000) {
        std::string digits = fmt::format(".{:09}", ns);
        while (digits.size() > 4 && digits.ends_with("000"))
            digits.resize(digits.size() - 3);
        out += digits;
    }
    out += zone;
    return out;
}

std::optional<Nanos> parse_rfc3339(std::string_view s) {
    std::size_t i = 0;
    std::int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!digits(s, i, 4, 4, y) || !take(s, i, '-') || !digits(s, i, 2, 2, mo) || !take(s, i, '-') ||
        !digits(s, i, 2, 2, d))
        return std::nullopt;
    if (i >= s.size() || (s[i] != 'T' && s[i] != 't')) return std::nullopt;
    ++i;
    if (!digits(s, i, 2, 2, h) || !take(s, i, ':') || !digits(s, i, 2, 2, mi) || !take(s, i, ':') ||
        !digits(s, i, 2, 2, sec))
        return std::nullopt;
    // A leap second (":60") is the first moment of the next minute, which is all a system clock
    // can tell it from.
    if (h > 23 || mi > 59 || sec > 60) return std::nullopt;
    nanoseconds fraction{0};
    if (take(s, i, '.')) {
        const std::size_t start = i;
        std::int64_t scale = 1'000'000'000;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            scale /= 10;
            fraction += nanoseconds((s[i++] - '0') * scale); // digits past the ninth add nothing
        }
        if (i == start) return std::nullopt;
    }
    minutes offset{0};
    if (take(s, i, 'Z') || take(s, i, 'z')) {
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const bool behind = s[i++] == '-';
        std::int64_t oh = 0, om = 0;
        if (!digits(s, i, 2, 2, oh) || !take(s, i, ':') || !digits(s, i, 2, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset = minutes(oh * 60 + om) * (behind ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    const auto day = real_day(y, mo, d);
    if (!day) return std::nullopt;
    return Nanos(*day) + hours(h) + minutes(mi) + seconds(sec) + fraction - offset;
}

} // namespace orv::dates
