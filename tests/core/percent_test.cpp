#include "core/percent.hpp"

#include <gtest/gtest.h>

namespace orv::percent {
namespace {

TEST(Percent, AComponentKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(encode_component("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(encode_component("a b/c?d=e&f%g+h"), "a%20b%2Fc%3Fd%3De%26f%25g%2Bh");
    EXPECT_EQ(encode_component("\xc3\xbc\n"), "%C3%BC%0A");
}

TEST(Percent, ASetEscapesControlsHighBytesAndItsOwnCharacters) {
    EXPECT_EQ(encode("a b\x7f\x01\xc3\xbc", ""), "a b%7F%01%C3%BC");
    EXPECT_EQ(encode("a b#c", " #"), "a%20b%23c");
}

TEST(Percent, DecodingLeavesBrokenEscapesAsTheyAre) {
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b%2fc%2F", "a b/c/"}, {"%", "%"},     {"%4", "%4"},       {"%zz1", "%zz1"},
        {"100%", "100%"},           {"%%41", "%A"}, {"a+b%2B", "a+b+"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(decode(in), out) << in;
    EXPECT_EQ(decode("a+b%2B", true), "a b+") << "form values: '+' is a space, '%2B' a plus";
    EXPECT_EQ(decode(encode_component("any \x01 text/?")), "any \x01 text/?");
}

} // namespace
} // namespace orv::percent
