#include "core/text.hpp"

#include <gtest/gtest.h>

namespace orv::text {
namespace {

TEST(AppendQuoted, EachFormEscapesItsOwnWay) {
    using namespace std::string_literals;
    const std::string s = "q\" b\\ n\n r\r t\t b\b f\f nul\0 soh\x01 esc\x1b del\x7f \xc3\xa9"s;
    const std::pair<Quoting, const char*> cases[] = {
        {Quoting::Json, R"("q\" b\\ n\n r\r t\t b\b f\f nul\u0000 soh\u0001 esc\u001b del)"
                        "\x7f \xc3\xa9\""},
        {Quoting::Toml, R"("q\" b\\ n\n r\r t\t b\b f\f nul\u0000 soh\u0001 esc\u001B del\u007F )"
                        "\xc3\xa9\""},
        {Quoting::Debug, R"("q\" b\\ n\n r\r t\t b\u{8} f\u{c} nul\0 soh\u{1} esc\u{1b} del\u{7f} )"
                         "\xc3\xa9\""},
    };
    for (const auto& [quoting, expected] : cases) {
        std::string out = "x=";
        append_quoted(out, s, quoting);
        EXPECT_EQ(out, std::string("x=") + expected) << static_cast<int>(quoting);
    }
}

} // namespace
} // namespace orv::text
