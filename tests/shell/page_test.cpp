#include "shell/page.hpp"

#include <gtest/gtest.h>

#include "context/assets.hpp"

namespace orv::test {
const context::AssetTable& fixture_assets();
} // namespace orv::test

namespace orv::shell {
namespace {

constexpr std::string_view kPolicy = "default-src 'self' ipc: http://ipc.localhost; script-src 'self'; "
                                     "style-src 'self' 'unsafe-inline'; object-src 'none'";

TEST(Page, PathsResolveExactlyElseToTheEntryPage) {
    const auto& t = test::fixture_assets();
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/", "/index.html"},
        {"/index.html", "/index.html"},
        {"/assets/index-Fx1a2B3c.js", "/assets/index-Fx1a2B3c.js"},
        {"/help/inline", "/help/inline.html"},
        {"/help", "/index.html"},
        {"/help/", "/index.html"},
        // The interface's own routes and anything the table lacks, case-different paths too.
        {"/fleet/repo", "/index.html"},
        {"/INDEX.html", "/index.html"},
        {"/assets/INDEX-Fx1a2B3c.js", "/index.html"},
        {"/assets/missing.js", "/index.html"},
    };
    for (auto [path, served] : cases) {
        const auto* e = resolve_page_asset(t, path, "/index.html");
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(e->path, served) << path;
    }
    EXPECT_EQ(resolve_page_asset(t, "/nothing", "/no-entry.html"), nullptr);
}

TEST(Page, AcceptEncodingAdmitsBrotli) {
    for (std::string_view yes : {"br", "gzip, deflate, br", "BR", "br;q=0.5", "gzip, br ; q=1", "*"})
        EXPECT_TRUE(accepts_brotli(yes)) << yes;
    for (std::string_view no : {"", "gzip, deflate", "br;q=0", "brotli", "gzip;q=1, br;q=0.0", "identity"})
        EXPECT_FALSE(accepts_brotli(no)) << no;
}

TEST(Page, PolicyAddsEveryScriptHashAndThePagesInlineScripts) {
    const auto& t = test::fixture_assets();
    const auto scripts = context::asset_script_hashes(t);
    ASSERT_EQ(scripts.size(), 2u);
    const std::string joined = std::string(scripts[0]) + " " + std::string(scripts[1]);
    EXPECT_EQ(page_policy(kPolicy, t, "/index.html"),
              "default-src 'self' ipc: http://ipc.localhost; script-src 'self' " + joined +
                  "; style-src 'self' 'unsafe-inline'; object-src 'none'");

    // An inline style needs no hash where 'unsafe-inline' admits it: a hash would switch it off.
    const auto* help = context::asset_page_hashes(t, "/help/inline.html");
    EXPECT_EQ(page_policy(kPolicy, t, "/help/inline.html"),
              "default-src 'self' ipc: http://ipc.localhost; script-src 'self' " + joined + " " +
                  std::string(help->scripts[0]) + "; style-src 'self' 'unsafe-inline'; object-src 'none'");
    // Without script-src the scripts come from default-src's sources.
    EXPECT_EQ(page_policy("default-src 'self'; style-src 'self'", t, "/help/inline.html"),
              "default-src 'self'; style-src 'self' " + std::string(help->styles[0]) + "; script-src 'self' " + joined +
                  " " + std::string(help->scripts[0]));
}

} // namespace
} // namespace orv::shell
