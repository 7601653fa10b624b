#include "core/hex.hpp"

#include <gtest/gtest.h>

namespace orv::hex {
namespace {

TEST(Hex, BytesAndBack) {
    const std::string bytes("\x00\x01\x7f\x80\xab\xff", 6);
    EXPECT_EQ(encode(bytes), "00017f80abff");
    EXPECT_EQ(encode(bytes, Case::Upper), "00017F80ABFF");
    EXPECT_EQ(decode("00017f80abff"), bytes);
    EXPECT_EQ(decode("00017F80ABfF"), bytes) << "either case";
    EXPECT_EQ(decode(""), std::string());
    for (const char* bad : {"0", "abc", "0g", "zz", " 00", "0x00"})
        EXPECT_EQ(decode(bad), std::nullopt) << bad;
}

} // namespace
} // namespace orv::hex
