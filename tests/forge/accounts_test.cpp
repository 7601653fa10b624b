#include "forge/accounts.hpp"

#include <gtest/gtest.h>

#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::forge {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

struct ForgeAccountsTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "multiforge.toml";
};

TEST_F(ForgeAccountsTest, AMissingFileIsTheEmptyStoreAndIsNotCreated) {
    auto c = multiforge_config_load();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->accounts.empty());
    EXPECT_TRUE(c->active_per_host.empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.parent_path())) << "the path is resolved without creating the folder";
}

TEST_F(ForgeAccountsTest, DecodesTheFileLayout) {
    write_file(file, R"(
[[accounts]]
id = "a1"
provider = "gitea"
host = "git.example"
username = "me"
label = "Mine"
token = "never kept"

[active_per_host]
"gitea:git.example" = "a1"

[[repo_identities]]
repo_path = "/r"
account_id = "a1"
)");
    auto c = multiforge_config_load();
    ASSERT_TRUE(c) << c.error().display();
    ASSERT_EQ(c->accounts.size(), 1u);
    EXPECT_EQ(c->accounts[0].provider, ForgeHostKind::Gitea);
    EXPECT_FALSE(c->accounts[0].oauth);
    EXPECT_FALSE(c->accounts[0].note);
    EXPECT_EQ(c->active_per_host.at("gitea:git.example"), "a1");
    EXPECT_EQ(multiforge_config_cached().accounts.size(), 1u);

    write_file(file, "repo_identities = [[\"/r\", \"a1\"]]\n");
    c = multiforge_config_load();
    ASSERT_TRUE(c) << c.error().display();
    EXPECT_EQ(c->repo_identities[0].account_id, "a1");
}

TEST_F(ForgeAccountsTest, AnInvalidFileFailsAndKeepsTheCopy) {
    ASSERT_TRUE(multiforge_config_load());
    struct Case {
        const char* text;
        const char* error;
    };
    for (const auto& c : std::vector<Case>{
             {"[[accounts]]\nid = \"a\"\nprovider = \"github\"\nhost = \"h\"\nusername = \"u\"\n",
              "multiforge.toml parse: accounts[0]: missing field `label`"},
             {"repo_identities = [[\"/r\"]]", "multiforge.toml parse: repo_identities[0]: invalid length 1, expected "
                                              "struct RepoIdentity with 2 elements"},
         }) {
        write_file(file, c.text);
        auto r = multiforge_config_load();
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().display(), c.error);
    }
    EXPECT_TRUE(multiforge_config_cached().accounts.empty());
    multiforge_config_warm(); // start-up's call: no outcome, no failure
}

TEST_F(ForgeAccountsTest, SaveWritesTablesAndRoundTrips) {
    MultiForgeConfig c;
    c.accounts.push_back(
        {"a1", ForgeHostKind::GitLab, "gitlab.com", "me", "Me", std::nullopt, "2030-01-01T00:00:00Z", true});
    c.active_per_host["gitlab:gitlab.com"] = "a1";
    ASSERT_TRUE(multiforge_config_save(c));
    EXPECT_EQ(read_file(file), R"(repo_identities = []

[[accounts]]
id = "a1"
provider = "gitlab"
host = "gitlab.com"
username = "me"
label = "Me"
expires_at = "2030-01-01T00:00:00Z"
oauth = true

[active_per_host]
"gitlab:gitlab.com" = "a1"
)");
    auto back = multiforge_config_load();
    ASSERT_TRUE(back);
    EXPECT_EQ(codec::encode(*back), codec::encode(c));
}

} // namespace
} // namespace orv::forge
