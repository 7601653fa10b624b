#include "core/dates.hpp"

#include <gtest/gtest.h>

namespace orv::dates {
namespace {

using namespace std::chrono;

TEST(Dates, TheUtcDayOfAMoment) {
    EXPECT_EQ(iso_day(from_unix_secs(0)), "1970-01-01");
    EXPECT_EQ(iso_day(from_unix_secs(-1)), "1969-12-31") << "a moment before 1970 belongs to the day it falls in";
    EXPECT_EQ(iso_day(from_unix_ms(-1)), "1969-12-31");
    EXPECT_EQ(iso_day(from_unix_secs(1709942400)), "2024-03-09");
    EXPECT_EQ(iso_day(from_unix_secs(1709942399)), "2024-03-08");
    EXPECT_EQ(iso_day(from_unix_ms(4'000'000'000'000)), "2096-10-02");
}

TEST(Dates, DaysAreReadLenientlyButOnlyWhenTheyExist) {
    const auto day = [](int y, unsigned m, unsigned d) { return std::optional<Days>(year(y) / m / d); };
    const std::pair<const char*, std::optional<Days>> cases[] = {
        {"2024-03-07", day(2024, 3, 7)},  {"2024-3-7", day(2024, 3, 7)}, {"2024-02-29", day(2024, 2, 29)},
        {"-0001-12-31", day(-1, 12, 31)}, {"2023-02-29", std::nullopt},  {"2024-02-30", std::nullopt},
        {"2024-13-01", std::nullopt},     {"2024-00-10", std::nullopt},  {"2024-03-007", std::nullopt},
        {"2024-03-07 ", std::nullopt},    {"2024/03/07", std::nullopt},  {"", std::nullopt},
        {"not a date", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse_iso_day(text), expected) << text;
    EXPECT_EQ(*parse_iso_day("2024-01-01") - *parse_iso_day("2023-12-31"), days(1));
    EXPECT_EQ(*parse_iso_day("2024-03-01") - *parse_iso_day("2024-02-28"), days(2));
}

TEST(Dates, Rfc3339FractionsTakeTheFewestDigitsThatShowThemExactly) {
    const auto base = sys_days{2025y / 1 / 31} + 8h + 5min + 9s;
    EXPECT_EQ(rfc3339(base), "2025-01-31T08:05:09Z");
    EXPECT_EQ(rfc3339(base, "+00:00"), "2025-01-31T08:05:09+00:00");
    EXPECT_EQ(rfc3339(base + 120ms, "+00:00"), "2025-01-31T08:05:09.120+00:00");
    EXPECT_EQ(rfc3339(base + 123456us, "+00:00"), "2025-01-31T08:05:09.123456+00:00");
    EXPECT_EQ(rfc3339(base + 123456700ns, "+00:00"), "2025-01-31T08:05:09.123456700+00:00");
    EXPECT_EQ(rfc3339(from_unix_ms(-1)), "1969-12-31T23:59:59.999Z");
}

TEST(Dates, Rfc3339IsReadAsTheInstantItNames) {
    const auto noon = sys_days{2024y / 3 / 9} + 12h;
    const std::pair<const char*, std::optional<Nanos>> cases[] = {
        {"2024-03-09T12:00:00Z", noon},
        {"2024-03-09t12:00:00z", noon},
        {"2024-03-09T14:30:00+02:30", noon},
        {"2024-03-09T07:00:00-05:00", noon},
        {"2024-03-09T12:00:00.5Z", noon + 500ms},
        {"2024-03-09T12:00:00.123456789123Z", noon + 123456789ns},
        {"2024-03-10T00:30:00+12:30", noon},
        {"2016-12-31T23:59:60Z", sys_days{2017y / 1 / 1}},
        {"2024-03-09T12:00:00", std::nullopt},
        {"2024-03-09 12:00:00Z", std::nullopt},
        {"2024-03-09T12:00Z", std::nullopt},
        {"2024-03-09T12:00:00.Z", std::nullopt},
        {"2024-03-09T12:00:00+0200", std::nullopt},
        {"2024-03-09T24:00:00Z", std::nullopt},
        {"2023-02-29T12:00:00Z", std::nullopt},
        {"2024-3-09T12:00:00Z", std::nullopt},
        {"2024-03-09T12:00:00Zjunk", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse_rfc3339(text), expected) << text;
    const auto t = noon + 123ms;
    EXPECT_EQ(parse_rfc3339(rfc3339(t)), Nanos(t));
}

} // namespace
} // namespace orv::dates
