#include "config/credentials.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "git/credential_vault.hpp"
#include "git/credential_helper.hpp"
#include "support/credential_helper.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
using orv::test::read_file;
using orv::test::TempHome;
using orv::test::write_file;

struct CredentialsTest : ::testing::Test {
    TempHome home;
    fs::path gitconfig = fs::path(std::getenv("HOME")) / ".gitconfig";

    Json list() {
        shell::AppHandle app;
        auto r = dispatch::run_command(*dispatch::find_command("git_creds_list"), Json::object(), false, app);
        EXPECT_TRUE(r.ok) << r.value.dump();
        return r.value;
    }
};

TEST(CredentialUsernames, OutputLinesAreReadByTheirKeyAndValue) {
    auto got = parse_credential_usernames("credential.https://a.example.username  al ice \r\n"
                                          "credential.https://b.example.username\n"
                                          "credential..username x\n"
                                          "other.https://c.username y\n"
                                          "credential.https://d.example.username \n"
                                          "credential.x.username\tz\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].url, "https://a.example");
    EXPECT_EQ(got[0].username, "al ice");
    EXPECT_EQ(got[1].url, "x");
    EXPECT_EQ(got[1].username, "z");
}

TEST_F(CredentialsTest, ListAnswersTheGlobalEntriesSortedByUrl) {
    EXPECT_EQ(list(), Json::array()) << "git finds no key and exits non-zero";
    write_file(gitconfig, "[credential \"https://b.example\"]\n\tusername = bob\n"
                          "[credential \"https://A.example/x\"]\n\tusername = ann\n"
                          "[credential]\n\thelper = none\n");
    EXPECT_EQ(json::to_text(list()),
              R"([{"url":"https://A.example/x","username":"ann"},{"url":"https://b.example","username":"bob"}])");
}

TEST_F(CredentialsTest, GlobalRunnerPassesArgumentsWholeAndReturnsNonZeroExits) {
    auto set = git_config_global_run({"user.name", "Some One"});
    ASSERT_TRUE(set);
    EXPECT_EQ(set->exit_code, 0);
    EXPECT_NE(read_file(gitconfig).find("name = Some One"), std::string::npos);
    auto missing = git_config_global_run({"--get", "no.such"});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->exit_code, 1);
}

TEST_F(CredentialsTest, RemoveErasesTheSecretThenTheKeyForTheTrimmedUrl) {
    auto stored = [] { return git::git_credential_fill("https://git.example/team", "me").value(); };
    ASSERT_TRUE(git::credential_vault_store("https://git.example/team", "me", "s3cret"));
    ASSERT_TRUE(git_config_global_run({"credential.https://git.example/team.username", "me"}));
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->password, "s3cret");

    ASSERT_TRUE(git_credential_username_remove("  https://git.example/team ", " me "));
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(read_file(gitconfig).find("git.example"), std::string::npos);
    EXPECT_TRUE(git_credential_username_remove("https://git.example/team", "me")) << "an absent key is no failure";

    auto blank = git_credential_username_remove(" \t", "me");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().display(), "invalid argument: URL required");
}

TEST_F(CredentialsTest, AVaultFailureLeavesTheKeyInPlace) {
    orv::test::FailingHelper failing;
    write_file(gitconfig, read_file(gitconfig) + "[credential \"https://h.example\"]\n\tusername = u\n");
    // The broken store refuses to erase as well.
    auto r = git_credential_username_remove("https://h.example", "u");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display().rfind("The encrypted credential backend could not remove this secret. ", 0), 0u);
    EXPECT_NE(read_file(gitconfig).find("h.example"), std::string::npos);
}

} // namespace
} // namespace orv::config
