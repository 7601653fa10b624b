#include "addons/host.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::addons {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::TempHome;
using test::write_file;

std::string addon_json(const std::string& id, const std::string& manifest_id) {
    return R"({"entry":{"id":")" + id + R"(","manifest":{"id":")" + manifest_id +
           R"("},"state":"disabled"},"origin":"importedManifest"})";
}

struct ExtensionHostTest : ::testing::Test {
    TempHome home;
    fs::path root = home.config() / "orvane" / "extensions";
};

TEST_F(ExtensionHostTest, CleanProfileOpensAnEmptyHostInTheExtensionsFolder) {
    auto host = ext_host_init();
    ASSERT_TRUE(host) << host.error().display();
    EXPECT_EQ((*host)->root(), root);
    EXPECT_EQ((*host)->state_root(), root / "extension-state");
    for (const char* sub : kPackageFolders)
        EXPECT_TRUE(fs::is_directory(root / "packages" / sub)) << sub;
    EXPECT_EQ((*host)->with_registry([](ExtensionRegistry& r) { return r.addons.size(); }), 0u);
    EXPECT_FALSE(fs::exists(root / "registry.json"));
}

TEST_F(ExtensionHostTest, LoadsTheRegistryAndQuarantinesAnUnparsableOne) {
    write_file(root / "registry.json", R"({"addons":[)" + addon_json("b", "b") + "," + addon_json("a", "a") + "]}");
    auto host = ext_host_init();
    ASSERT_TRUE(host) << host.error().display();
    EXPECT_EQ((*host)->with_registry([](ExtensionRegistry& r) { return r.addons.begin()->first; }), "a");

    write_file(root / "registry.json", "");
    write_file(root / "registry.json.next", R"({"addons":[]})");
    host = ext_host_init();
    ASSERT_TRUE(host);
    EXPECT_EQ((*host)->root(), root);
    EXPECT_EQ(read_file(root / "registry.json.invalid"), "");
    EXPECT_FALSE(fs::exists(root / "registry.json"));
}

TEST_F(ExtensionHostTest, AnInconsistentRegistryFallsBackToAnEmptyRecoveryFolder) {
    write_file(root / "registry.json", R"({"addons":[)" + addon_json("a", "other") + "]}");
    write_file(root / "extensions-recovery" / "registry.json", R"({"addons":[)" + addon_json("old", "old") + "]}");
    auto host = ext_host_init();
    ASSERT_TRUE(host) << host.error().display();
    EXPECT_EQ((*host)->root(), root / "extensions-recovery");
    EXPECT_EQ((*host)->with_registry([](ExtensionRegistry& r) { return r.addons.size(); }), 0u)
        << "the recovery registry always starts empty";
    EXPECT_TRUE(fs::exists(root / "registry.json")) << "nothing in the normal folder is deleted";
}

TEST_F(ExtensionHostTest, WhenBothFoldersFailATemporaryHostIsUsed) {
    write_file(root, "a file where the folder belongs");
    auto host = ext_host_init();
    ASSERT_TRUE(host) << host.error().display();
    auto name = (*host)->root().filename().string();
    EXPECT_EQ(name.rfind("orv-extensions-empty-", 0), 0u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789", 21), std::string::npos) << name;
    std::error_code ec;
    fs::remove_all((*host)->root(), ec);
}

TEST_F(ExtensionHostTest, NoBaseFolderIsAnError) {
    for (const char* v : {"ORV_HOME", "XDG_CONFIG_HOME", "HOME"})
        unsetenv(v);
    auto host = ext_host_init();
    ASSERT_FALSE(host);
    EXPECT_EQ(host.error().display(), "operating system configuration directory is unavailable");
}

TEST(ExtensionRegistryFile, WritesThroughNextAndBackupAndReadsWhatACrashLeft) {
    TempDir dir("orv-registry");
    auto one = codec::decode_text<RegistryDocument>(R"({"addons":[)" + addon_json("a", "a") + "]}");
    ASSERT_TRUE(one);
    ASSERT_TRUE(ext_registry_write(dir.path(), *one));
    ASSERT_TRUE(ext_registry_write(dir.path(), *one));
    EXPECT_FALSE(fs::exists(dir / "registry.json.next"));
    EXPECT_FALSE(fs::exists(dir / "registry.json.backup"));
    EXPECT_EQ(read_file(dir / "registry.json").substr(0, 15), "{\n  \"addons\": [");

    // Interrupted after the old registry was moved aside: the new .next is read.
    fs::rename(dir / "registry.json", dir / "registry.json.backup");
    write_file(dir / "registry.json.next", R"({"addons":[]})");
    auto doc = ext_registry_load(dir.path());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->addons.empty());
    fs::remove(dir / "registry.json.next");
    doc = ext_registry_load(dir.path());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->addons.size(), 1u);

    // Unknown top-level keys make the document unreadable: it is quarantined.
    write_file(dir / "registry.json.backup", R"({"addons":[],"extra":1})");
    doc = ext_registry_load(dir.path());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->addons.empty());
    EXPECT_TRUE(fs::exists(dir / "registry.json.json.invalid"));
}

} // namespace
} // namespace orv::addons
