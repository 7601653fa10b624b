#include "context/assets.hpp"

#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/base64.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
// The fixture front-end build (tests/context/fixtures/dist), embedded by the same generator.
const context::AssetTable& fixture_assets();
} // namespace orv::test

namespace orv::context {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ORV_TEST_SOURCE_DIR) / "tests/context/fixtures/dist";

std::map<std::string, std::string> fixture_files() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(kFixture))
        if (e.is_regular_file())
            out["/" + fs::relative(e.path(), kFixture).generic_string()] = test::read_file(e.path());
    return out;
}

std::string hash_source(const std::string& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return "'sha256-" + base64::encode(std::string_view(reinterpret_cast<char*>(digest), sizeof digest)) + "'";
}

TEST(AssetTable, HoldsEveryFileOfTheBuildCompressedAndServesItsExactBytes) {
    const auto& table = test::fixture_assets();
    const auto files = fixture_files();
    ASSERT_EQ(table.entries.size(), files.size());
    auto file = files.begin();
    for (const auto& e : table.entries) {
        SCOPED_TRACE(std::string(e.path));
        // Sorted by path, byte order: the order lookups rely on.
        EXPECT_EQ(e.path, file->first);
        EXPECT_EQ(e.plain_size, file->second.size());
        EXPECT_EQ(asset_compressed(table, e).size(), e.size);
        auto bytes = asset_get(table, e.path);
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(bytes->has_value());
        EXPECT_EQ(**bytes, file->second);
        ++file;
    }
}

TEST(AssetTable, FileThatCompressesBadlyIsStillStoredCompressedAndServedIntact) {
    const auto& table = test::fixture_assets();
    const auto* noise = asset_find(table, "/screenshots/noise.png");
    ASSERT_NE(noise, nullptr);
    EXPECT_GT(noise->size, noise->plain_size);
    EXPECT_EQ(noise->content_type, "image/png");
    EXPECT_EQ(*asset_decompress(table, *noise), test::read_file(kFixture / "screenshots/noise.png"));
}

TEST(AssetTable, LookupIsExactAndCaseSensitive) {
    const auto& table = test::fixture_assets();
    for (std::string_view path : {"/index.html", "/assets/index-Fx1a2B3c.js", "/icon.svg"})
        EXPECT_NE(asset_find(table, path), nullptr) << path;
    for (std::string_view path :
         {"/INDEX.html", "/index.HTML", "/Assets/index-Fx1a2B3c.js", "/assets/index-fx1a2b3c.js", "index.html",
          "/index.html?x=1", "/index.html/", "//index.html", "/assets", "/", ""}) {
        EXPECT_EQ(asset_find(table, path), nullptr) << path;
        auto bytes = asset_get(table, path);
        ASSERT_TRUE(bytes);
        EXPECT_FALSE(bytes->has_value()) << path;
    }
}

TEST(AssetTable, ContentTypesFollowTheFileKind) {
    const auto& table = test::fixture_assets();
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-Fx1a2B3c.js", "text/javascript; charset=utf-8"},
        {"/assets/index-Dk4e5F6g.css", "text/css; charset=utf-8"},
        {"/icon.svg", "image/svg+xml"},
    };
    for (auto [path, type] : cases)
        EXPECT_EQ(asset_find(table, path)->content_type, type) << path;
}

TEST(AssetTable, ScriptHashesCoverEveryScriptInPathOrder) {
    const auto& table = test::fixture_assets();
    std::vector<std::string> expected;
    for (const auto& [path, bytes] : fixture_files())
        if (path.ends_with(".js")) expected.push_back(hash_source(bytes));
    auto hashes = asset_script_hashes(table);
    ASSERT_EQ(hashes.size(), expected.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(hashes[i], expected[i]);
        EXPECT_EQ(hashes[i].size(), 53u);
    }
}

TEST(AssetTable, PageHashesListInlineScriptsAndStylesOfEachPage) {
    const auto& table = test::fixture_assets();
    const auto* entry = asset_page_hashes(table, "/index.html");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->scripts.empty());
    EXPECT_TRUE(entry->styles.empty());

    // Only the inline script counts; the one with a src is a file of its own.
    const auto* help = asset_page_hashes(table, "/help/inline.html");
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->scripts.size(), 1u);
    EXPECT_EQ(help->scripts[0], hash_source("window.helpLoaded = true;"));
    ASSERT_EQ(help->styles.size(), 1u);
    EXPECT_EQ(help->styles[0], hash_source("body { margin: 1rem; }"));

    EXPECT_EQ(asset_page_hashes(table, "/assets/index-Fx1a2B3c.js"), nullptr);
    EXPECT_EQ(asset_page_hashes(table, "/INDEX.html"), nullptr);
}

// The program's own table comes from the interface's build: whatever it holds, it is well formed.
TEST(AssetTable, EmbeddedInterfaceHasAnEntryPageAndAHashPerScript) {
    const auto& table = embedded_assets();
    ASSERT_NE(asset_find(table, "/index.html"), nullptr);
    EXPECT_TRUE(std::is_sorted(table.entries.begin(), table.entries.end(),
                               [](const AssetEntry& a, const AssetEntry& b) { return a.path < b.path; }));
    auto scripts = std::count_if(table.entries.begin(), table.entries.end(),
                                 [](const AssetEntry& e) { return e.path.ends_with(".js"); });
    EXPECT_EQ(asset_script_hashes(table).size(), static_cast<std::size_t>(scripts));
}

} // namespace
} // namespace orv::context
