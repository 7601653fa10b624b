#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace orv::base64 {
namespace {

TEST(Base64, StandardVectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(decode(text), std::string(bytes)) << text;
    }
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i)
            s.push_back(static_cast<char>(i));
        return s;
    }();
    EXPECT_EQ(decode(encode(all)), all);
    EXPECT_EQ(encode("\xfb\xff"), "+/8=") << "the standard alphabet, not the URL one";
}

TEST(Base64, DecodingTakesMissingPaddingAndWhiteSpaceAndNothingElse) {
    EXPECT_EQ(decode("Zm9vYg"), "foob");
    EXPECT_EQ(decode(" Zm9v\r\nYmE=\n"), "fooba");
    for (const char* bad : {"Z", "Zm9vY", "Zg=", "Zg===", "Zm9v=", "Zg==Zg==", "Zm$v", "Zm9v-_", "===="})
        EXPECT_EQ(decode(bad), std::nullopt) << bad;
}

} // namespace
} // namespace orv::base64
