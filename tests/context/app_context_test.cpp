#include "context/app_context.hpp"

#include <gtest/gtest.h>

#include "context/assets.hpp"
#include "core/base64.hpp"
#include "core/hex.hpp"

namespace orv::test {
const context::AssetTable& fixture_assets();
} // namespace orv::test

namespace orv::context {
namespace {

TEST(AppContext, MainWindowOpensCentredAtItsSizeAndKeepsItsMinimum) {
    const auto& w = app_context().config.main_window;
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.page, "index.html");
    EXPECT_TRUE(w.create);
    EXPECT_TRUE(w.centered);
    EXPECT_EQ(w.width, 1400);
    EXPECT_EQ(w.height, 900);
    EXPECT_EQ(w.min_width, 1100);
    EXPECT_EQ(w.min_height, 720);
    EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
    EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
    EXPECT_FALSE(w.maximized || w.fullscreen || w.transparent || w.always_on_top || w.skip_taskbar);
    EXPECT_TRUE(w.visible && w.decorations && w.focus && w.drag_drop_enabled);
    EXPECT_FALSE(w.theme);
    // The window's title is the product name, whatever the page calls itself.
    EXPECT_EQ(w.title, app_context().config.product_name);
}

TEST(AppContext, IdentityAndPackage) {
    const auto& c = app_context();
    EXPECT_EQ(c.config.product_name, "Orvane");
    EXPECT_EQ(c.config.version, "2.5.30");
    EXPECT_EQ(c.config.identifier, "com.wexholt.orvane");
    EXPECT_EQ(c.config.dev_url, "http://localhost:5174/");
    EXPECT_EQ(c.config.frontend_dist, "../dist");
    EXPECT_FALSE(c.config.with_global_api);
    EXPECT_EQ(c.config.bundle.icons,
              (std::vector<std::string_view>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                             "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_EQ(c.package.name, "Orvane");
    EXPECT_EQ(c.package.version.major, 2u);
    EXPECT_EQ(c.package.version.minor, 5u);
    EXPECT_EQ(c.package.version.patch, 30u);
    EXPECT_TRUE(c.package.version.pre.empty() && c.package.version.build.empty());
    EXPECT_EQ(c.package.authors, "Wexholt, LLC");
    EXPECT_EQ(c.package.description, "Wexholt, LLC's visual multi-repo Git manager.");
    EXPECT_EQ(c.package.package_name, "orvane");
}

TEST(AppContext, PagePolicyAndSecuritySettings) {
    const auto& s = app_context().config.security;
    EXPECT_EQ(s.csp, "default-src 'self' ipc: http://ipc.localhost; img-src 'self' data: https:; script-src 'self'; "
                     "style-src 'self' 'unsafe-inline'; font-src 'self' data:; connect-src 'self' ipc: "
                     "http://ipc.localhost; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
                     "form-action 'none'");
    EXPECT_FALSE(s.dev_csp);
    EXPECT_TRUE(s.adjust_policy_per_page);
    EXPECT_FALSE(s.freeze_prototype || s.asset_protocol_enabled);
    EXPECT_TRUE(s.asset_protocol_scope.empty() && s.capabilities.empty());
}

TEST(AppContext, PluginSettingsInTheirOrder) {
    const auto& c = app_context();
    const Json expected = codec::parse(R"({
        "deep-link": {"desktop": {"schemes": ["orv"]}},
        "shell": {"open": "^https://[^\\s]+$"},
        "updater": {
            "dialog": false,
            "endpoints": [
                "https://updates.wexholt.com/api/updater/latest/{{target}}-{{arch}}",
                "https://github.com/wexholt/orvane/releases/latest/download/latest-{{target}}-{{arch}}.json"],
            "pubkey": ")" + c.updater.pubkey +
                                       R"(",
            "windows": {"installMode": "passive", "installerArgs": ["/norestart"]}}})")
                              .value();
    // Compared as text: the key order is part of the configuration.
    EXPECT_EQ(json::to_text(c.config.plugins), json::to_text(expected));
    EXPECT_EQ(c.shell.open, "^https://[^\\s]+$");
    EXPECT_EQ(c.deep_link.desktop.schemes, std::vector<std::string>{"orv"});
}

TEST(AppContext, UpdaterKeyIsAMinisignPublicKeyFile) {
    const std::string& pubkey = app_context().updater.pubkey;
    ASSERT_EQ(pubkey.size(), 152u);
    const std::string file = base64::decode(pubkey).value_or("");
    const std::string prefix = "untrusted comment: minisign public key ";
    ASSERT_TRUE(file.starts_with(prefix)) << file;
    const auto nl = file.find('\n');
    ASSERT_NE(nl, std::string::npos);
    const std::string key_id = file.substr(prefix.size(), nl - prefix.size());
    ASSERT_EQ(key_id.size(), 16u);
    std::string key_line = file.substr(nl + 1);
    ASSERT_TRUE(key_line.ends_with("\n"));
    key_line.pop_back();
    const std::string key = base64::decode(key_line).value_or("");
    ASSERT_EQ(key.size(), 42u); // "Ed", the 8-byte key id, the 32-byte Ed25519 key
    EXPECT_EQ(key.substr(0, 2), "Ed");
    // The comment names the id as minisign prints it: little-endian, upper-case hex.
    const std::string id(key.rbegin() + 32, key.rbegin() + 40);
    EXPECT_EQ(hex::encode(id, hex::Case::Upper), key_id);
}

TEST(AppContext, WindowIconIsThirtyTwoSquareRgbaReferredToInPlace) {
    const auto& icon = app_context().icon;
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.rgba.size(), 4096u);
    EXPECT_EQ(icon.rgba[3], 0) << "rounded corner is transparent";
    EXPECT_EQ(icon.rgba[(16 * 32 + 16) * 4 + 3], 255) << "tile is opaque";
    EXPECT_EQ(build_app_context(embedded_assets()).icon.rgba.data(), icon.rgba.data());
}

TEST(AppContext, BuilderRefersToTheAssetTableHandedIn) {
    AppContext c;
    EXPECT_EQ(run_context_builder(&c, test::fixture_assets()), &c);
    EXPECT_EQ(c.assets, &test::fixture_assets());
    EXPECT_EQ(app_context().assets, &embedded_assets());
    EXPECT_FALSE(c.acl.allowed.empty());
}

TEST(SemVer, ParsesAndOrders) {
    EXPECT_FALSE(parse_semver("2.5"));
    EXPECT_FALSE(parse_semver("2.5.30.1"));
    EXPECT_FALSE(parse_semver("02.5.30"));
    EXPECT_FALSE(parse_semver("2.5.x"));
    EXPECT_FALSE(parse_semver("2.5.30-"));
    auto v = parse_semver("2.5.31-beta.2+build.7");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->pre, "beta.2");
    EXPECT_EQ(v->build, "build.7");
    const std::pair<const char*, const char*> ascending[] = {
        {"2.5.30", "2.5.31"},
        {"2.5.30", "2.6.0"},
        {"2.5.30", "10.0.0"},
        {"2.5.31-beta", "2.5.31"},
        {"2.5.31-alpha", "2.5.31-beta"},
        {"2.5.31-beta.2", "2.5.31-beta.10"},
        {"2.5.31-1", "2.5.31-alpha"},
        {"2.5.31-beta", "2.5.31-beta.1"},
    };
    for (auto [lo, hi] : ascending) {
        SCOPED_TRACE(std::string(lo) + " < " + hi);
        EXPECT_LT(compare_semver(*parse_semver(lo), *parse_semver(hi)), 0);
        EXPECT_GT(compare_semver(*parse_semver(hi), *parse_semver(lo)), 0);
    }
    EXPECT_EQ(compare_semver(*parse_semver("2.5.30+a"), *parse_semver("2.5.30+b")), 0);
}

} // namespace
} // namespace orv::context
