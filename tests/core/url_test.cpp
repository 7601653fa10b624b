#include "core/url.hpp"

#include <gtest/gtest.h>

namespace orv::url {
namespace {

TEST(RedactUrlUserinfo, MasksWhatStandsBeforeTheHostOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://ann:s3cret@example.com/r.git", "https://***@example.com/r.git"},
        {"https://ghp_token@example.com", "https://***@example.com"},
        {"--repo=http://a:b@host:8080/x?y=1", "--repo=http://***@host:8080/x?y=1"},
        // The last "@" of the authority ends it, as URL parsers read it.
        {"https://a@b:c@host/p@q", "https://***@host/p@q"},
        {"one https://a:b@h two ssh://u@h/x", "one https://***@h two ssh://***@h/x"},
        {"https://example.com/user@host", "https://example.com/user@host"},
        {"git@example.com:r.git", "git@example.com:r.git"},
        {"plain text", "plain text"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(redact_url_userinfo(in), out) << in;
}

TEST(ParseUrl, PathsKeepTheirEscapesAndEscapeWhatMayNotStandInThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://Host/a b/\"{x}\"", "/a%20b/%22%7Bx%7D%22"},
        {"https://host/a\\b", "/a/b"},
        {"ssh://host/a\\b%2F\xc3\xbc", "/a\\b%2F%C3%BC"},
    };
    for (const auto& [in, path] : cases) {
        auto url = parse_url(in);
        ASSERT_TRUE(url) << in;
        EXPECT_EQ(url->path, path) << in;
    }
    std::string error;
    EXPECT_EQ(parse_url("http://[::1:AbC]:8080/")->host, "[::1:abc]");
    EXPECT_FALSE(parse_url("http://[::g]/", &error));
    EXPECT_EQ(error, "invalid IPv6 address");
}

} // namespace
} // namespace orv::url
