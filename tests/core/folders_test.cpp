#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/folders.hpp"
#include "support/temp_dir.hpp"

namespace orv::folders {
namespace {

using test::TempHome;

// Unsets or sets variables for one test and puts them back afterwards; used inside a TempHome
// so that nothing can fall through to the real home folder.
class ScopedEnv {
public:
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void unset(const std::string& name) {
        save(name);
        unsetenv(name.c_str());
    }
    void set(const std::string& name, const fs::path& value) {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }

private:
    void save(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Folders, LayoutUnderTheRoots) {
    TempHome home;
    const fs::path local = home.data(), roaming = home.config();
    EXPECT_EQ(*ai_data_dir(), local / "wexholt" / "orvane" / "ai");
    EXPECT_EQ(*sync_data_dir(), local / "wexholt" / "orvane" / "sync");
    // The practice repositories sit beside "wexholt", not inside it.
    EXPECT_EQ(*sandbox_dir(), local / "orvane" / "sandbox");
    EXPECT_EQ(*perf_cache_dir(), local / "wexholt" / "orvane" / "cache");
    EXPECT_EQ(*config_dir(), roaming / "orvane");
    EXPECT_EQ(*analytics_config_path(), roaming / "orvane" / "analytics");
    EXPECT_EQ(*undo_dir(), roaming / "orvane" / "ux_undo");
    for (const auto& p :
         {*ai_data_dir(), *sync_data_dir(), *sandbox_dir(), *perf_cache_dir(), *undo_dir(), *analytics_config_path()})
        EXPECT_TRUE(fs::is_directory(p)) << p;
}

TEST(Folders, ExistingFolderReturnedUntouchedAndDeletedOneRecreated) {
    TempHome home;
    auto ai = ai_data_dir();
    ASSERT_TRUE(ai);
    test::write_file(*ai / "routing.toml", "x = 1\n");
    EXPECT_EQ(*ai_data_dir(), *ai);
    EXPECT_EQ(test::read_file(*ai / "routing.toml"), "x = 1\n");

    fs::remove_all(home.data() / "wexholt");
    EXPECT_EQ(*ai_data_dir(), *ai);
    EXPECT_TRUE(fs::is_directory(*ai));
    EXPECT_TRUE(fs::is_empty(*ai));
}

TEST(Folders, FileAtTheFolderPathIsReturnedAsIs) {
    TempHome home;
    const fs::path path = home.data() / "wexholt" / "orvane" / "sync";
    test::write_file(path, "not a folder");
    EXPECT_EQ(*sync_data_dir(), path);
    EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(Folders, CreationFailureIsAnIoError) {
    TempHome home;
    test::write_file(home.data() / "wexholt", "a file in the way");
    for (auto r : {ai_data_dir(), sync_data_dir()}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), AppError::Kind::Io);
        EXPECT_EQ(r.error().display(), "io error: Not a directory (os error 20)");
    }
}

TEST(Folders, RoamingRootStandsInForAnUnresolvedLocalRoot) {
    TempHome home;
    ScopedEnv env;
    const fs::path roaming = home.path() / "roaming";
    env.unset("ORV_HOME");
    env.unset("XDG_DATA_HOME");
    env.unset("HOME");
    env.set("XDG_CONFIG_HOME", roaming);

    EXPECT_EQ(*ai_data_dir(), roaming / "wexholt" / "orvane" / "ai");
    EXPECT_EQ(*sync_data_dir(), roaming / "wexholt" / "orvane" / "sync");
    EXPECT_EQ(*sandbox_dir(), roaming / "orvane" / "sandbox");
    EXPECT_TRUE(fs::is_directory(roaming / "wexholt" / "orvane" / "ai"));
    // The cache folder has no fallback.
    auto cache = perf_cache_dir();
    ASSERT_FALSE(cache);
    EXPECT_EQ(cache.error().display(), "could not resolve OS local data dir");
}

TEST(Folders, NoRootGivesTheFixedTexts) {
    TempHome home;
    ScopedEnv env;
    for (const char* name : {"ORV_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"})
        env.unset(name);

    auto ai = ai_data_dir();
    ASSERT_FALSE(ai);
    EXPECT_EQ(ai.error().kind(), AppError::Kind::Other);
    EXPECT_EQ(ai.error().display(), "could not resolve OS local data dir");
    auto sync = sync_data_dir();
    ASSERT_FALSE(sync);
    EXPECT_EQ(sync.error().display(), "could not resolve OS data dir");
    EXPECT_EQ(config_dir().error().display(), "could not resolve OS config dir");
}

} // namespace
} // namespace orv::folders
