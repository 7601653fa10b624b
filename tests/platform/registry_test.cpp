#include "platform/registry.hpp"

#include <future>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "support/temp_dir.hpp"

namespace orv::platform::registry {
namespace {

namespace fs = std::filesystem;
using orv::test::read_file;
using orv::test::TempHome;
using orv::test::write_file;

constexpr const char* kKey = "HKCU\\Software\\Classes\\Directory\\shell\\Orvane";

struct RegistryTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "registry.json";
};

TEST_F(RegistryTest, ValuesRoundTripWithKeysAndNamesComparedWithoutCase) {
    EXPECT_EQ(get_string(kKey, "").value(), std::nullopt);
    ASSERT_TRUE(set_string(kKey, "", "default"));
    ASSERT_TRUE(set_string(kKey, "MUIVerb", "Orvane"));
    ASSERT_TRUE(set_string("HKEY_CURRENT_USER\\software\\classes\\DIRECTORY\\shell\\orvane\\", "muiverb", "changed"));
    EXPECT_EQ(get_string(kKey, "").value(), "default");
    EXPECT_EQ(get_string("hkcu\\SOFTWARE\\Classes\\Directory\\shell\\Orvane", "MUIVERB").value(), "changed");
    EXPECT_EQ(get_string(kKey, "Icon").value(), std::nullopt);
    // The key keeps the case it was first written in.
    EXPECT_NE(read_file(file).find("Software\\\\Classes\\\\Directory\\\\shell\\\\Orvane"), std::string::npos);
}

TEST_F(RegistryTest, TreesDeleteWithTheirSubkeysOnly) {
    ASSERT_TRUE(set_strings({{"HKCU\\A\\B", "", "1"}, {"HKCU\\A\\B\\C", "x", "2"}, {"HKCU\\A\\BB", "", "3"}}));
    EXPECT_TRUE(key_exists("HKCU\\A").value()) << "a parent of written keys exists";
    EXPECT_TRUE(delete_tree("HKCU\\a\\b").value());
    EXPECT_FALSE(key_exists("HKCU\\A\\B").value());
    EXPECT_FALSE(key_exists("HKCU\\A\\B\\C").value());
    EXPECT_EQ(get_string("HKCU\\A\\BB", "").value(), "3");
    EXPECT_FALSE(delete_tree("HKCU\\A\\B").value()) << "already gone";

    EXPECT_TRUE(delete_value("HKCU\\A\\BB", "").value());
    EXPECT_FALSE(delete_value("HKCU\\A\\BB", "").value());
    EXPECT_TRUE(key_exists("HKCU\\A\\BB").value()) << "deleting its last value keeps the key";
}

TEST_F(RegistryTest, OnlyTheCurrentUsersTreeIsReachable) {
    for (const char* key : {"HKLM\\Software\\X", "HKCU", "HKCU\\", "Software\\X", "HKCUX\\Y"}) {
        auto r = set_string(key, "", "v");
        ASSERT_FALSE(r) << key;
        EXPECT_EQ(r.error().display(),
                  std::string("invalid argument: not a key of the current user's registry: ") + key);
    }
}

TEST_F(RegistryTest, ADamagedFileReadsEmptyAndIsKeptBesideTheNextOne) {
    write_file(file, "{ not json");
    EXPECT_EQ(get_string(kKey, "").value(), std::nullopt);
    EXPECT_EQ(read_file(file), "{ not json") << "reading changes nothing";
    ASSERT_TRUE(set_string(kKey, "", "v"));
    EXPECT_EQ(read_file(fs::path(file.string() + ".unreadable")), "{ not json");
    EXPECT_EQ(get_string(kKey, "").value(), "v");
}

// A change that could not be written is not in force: the registry is what its file holds.
TEST_F(RegistryTest, AFailedChangeLeavesNothingBehind) {
    ASSERT_TRUE(set_string(kKey, "", "old"));
    fs::remove(file.string() + ".lock");
    fs::create_directories(file.string() + ".lock");
    EXPECT_EQ(set_string(kKey, "", "new").error().display(), "io error: Is a directory (os error 21)");
    EXPECT_EQ(get_string(kKey, "").value(), "old");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    std::vector<std::future<bool>> done;
    for (int i = 0; i < 16; ++i) {
        auto p = std::make_shared<std::promise<bool>>();
        done.push_back(p->get_future());
        runtime::spawn_blocking([p, i] { p->set_value(bool(set_string("HKCU\\K" + std::to_string(i), "", "v"))); });
    }
    for (auto& f : done)
        EXPECT_TRUE(f.get());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(get_string("HKCU\\K" + std::to_string(i), "").value(), "v") << i;
}

} // namespace
} // namespace orv::platform::registry
