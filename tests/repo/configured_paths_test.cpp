// The credential user names of git's global configuration and the configured repositories, as
// the lookups that other areas call.
#include <gtest/gtest.h>

#include "config/app_config.hpp"
#include "repo/configured_paths.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using test::TempDir;
using test::TempHome;
using test::write_file;
namespace fs = std::filesystem;

TEST(ConfiguredPaths, CredentialUserNamesAreSortedByLowerCasedUrl) {
    TempHome home;
    auto none = credential_usernames_list();
    ASSERT_TRUE(none) << none.error().display();
    EXPECT_TRUE(none->empty());

    write_file(home.path() / "home" / ".gitconfig",
               "[credential \"https://B.example\"]\n\tusername = bob\n"
               "[credential \"https://a.example\"]\n\tusername = \"  ann with spaces  \"\n"
               "[credential]\n\thelper = store\n[user]\n\tname = Someone\n");
    auto got = credential_usernames_list();
    ASSERT_TRUE(got) << got.error().display();
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ((*got)[0].url, "https://a.example");
    EXPECT_EQ((*got)[0].username, "ann with spaces");
    EXPECT_EQ((*got)[1].url, "https://B.example");
    EXPECT_EQ((*got)[1].username, "bob");
}

TEST(ConfiguredPaths, RepositoriesUnderTheConfiguredRootsInDiscoveryOrder) {
    TempHome home;
    TempDir root;
    for (const char* name : {"beta", "Alpha", "plain"})
        fs::create_directories(root / name);
    test::git_in(root / "beta", {"init", "-q"});
    test::git_in(root / "Alpha", {"init", "-q"});
    auto cfg = config::app_config_load();
    ASSERT_TRUE(cfg) << cfg.error().display();
    cfg->roots = {root.path().string()};
    ASSERT_TRUE(config::app_config_save(*cfg));

    auto paths = configured_repo_paths();
    ASSERT_TRUE(paths) << paths.error().display();
    const fs::path base = fs::canonical(root.path());
    EXPECT_EQ(*paths, (std::vector<std::string>{(base / "Alpha").string(), (base / "beta").string()}));

    write_file(home.config() / "orvane" / "config.toml", "roots = [");
    EXPECT_FALSE(configured_repo_paths());
}

} // namespace
} // namespace orv::repo
