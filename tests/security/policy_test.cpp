#include "security/policy.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "security/audit.hpp"
#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::security {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

struct SecurityPolicyTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "security-policies.toml";
    void SetUp() override { policy_set_cache_clear(); }
    void TearDown() override { policy_set_cache_clear(); }
};

TEST_F(SecurityPolicyTest, InitCreatesTheAuditFolderAndReadsTheDefaultSet) {
    ASSERT_TRUE(security_init());
    EXPECT_TRUE(fs::is_directory(home.data() / "wexholt" / "orvane" / "audit"));
    EXPECT_TRUE(fs::is_directory(home.config() / "orvane"));
    EXPECT_FALSE(fs::exists(file)) << "loading never writes the file";
    EXPECT_EQ(policy_set_load(), policy_set_default());
    EXPECT_EQ(policy_set_load().protected_branches,
              (std::vector<std::string>{"main", "master", "trunk", "production", "release"}));
}

TEST_F(SecurityPolicyTest, InitReportsAnUnresolvableDataFolder) {
    for (const char* v : {"ORV_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"})
        unsetenv(v);
    auto r = security_init();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "could not resolve OS data dir");
}

TEST_F(SecurityPolicyTest, WhatAFileLoadsAs) {
    struct Case {
        const char* text;
        bool default_set;
    };
    for (const auto& c : std::vector<Case>{
             {" \n\t\n", true},
             {"idle_lock_minutes = ", true},
             {"idle_lock_minutes = -1", true},
             {"idle_lock_minutes = \"ten\"", true},
             {"idle_lock_minutes = 10", false},
         }) {
        policy_set_cache_clear();
        write_file(file, c.text);
        auto s = policy_set_load();
        if (c.default_set) {
            EXPECT_EQ(s, policy_set_default()) << c.text;
        } else {
            EXPECT_TRUE(s.protected_branches.empty()) << c.text;
            EXPECT_EQ(s.idle_lock_minutes, 10u);
        }
    }
}

TEST_F(SecurityPolicyTest, SavedLayoutAndTheRepositoryDefaults) {
    PolicySet s = policy_set_default();
    ASSERT_TRUE(policy_set_save(s));
    EXPECT_EQ(read_file(file), R"(protected_branches = [
    "main",
    "master",
    "trunk",
    "production",
    "release",
]
idle_lock_minutes = 30
global_block_force_push = false

[repo_policies]
)");

    RepoPolicy locked;
    locked.locked = true;
    locked.protected_branches = {"dev"};
    s.protected_branches = {"main", "next"};
    s.repo_policies["C:\\repos\\b \"q\""] = locked;
    s.repo_policies["/repos/a"] = repo_policy_default();
    ASSERT_TRUE(policy_set_save(s));
    EXPECT_EQ(read_file(file), R"(protected_branches = [
    "main",
    "next",
]
idle_lock_minutes = 30
global_block_force_push = false

[repo_policies."/repos/a"]
read_only = false
confirm_before_push = false
block_push_to_main = false
force_push_requires_confirm = true
block_force_push_to_protected = true
require_signed_commits = false
locked = false
two_fa_destructive = false
scan_on_pre_commit = false
protected_branches = []

[repo_policies."C:\\repos\\b \"q\""]
read_only = false
confirm_before_push = false
block_push_to_main = false
force_push_requires_confirm = false
block_force_push_to_protected = false
require_signed_commits = false
locked = true
two_fa_destructive = false
scan_on_pre_commit = false
protected_branches = ["dev"]
)");
    EXPECT_EQ(policy_set_load(), s);
    policy_set_cache_clear();
    EXPECT_EQ(policy_set_load(), s) << "read back from the file";

    EXPECT_EQ(policy_set_repo_policy("/repos/none"), repo_policy_default());
    write_file(file, "[repo_policies.\"/r\"]\nlocked = true\n");
    policy_set_cache_clear();
    auto p = policy_set_repo_policy("/r");
    EXPECT_TRUE(p.locked);
    EXPECT_FALSE(p.force_push_requires_confirm) << "a stored table reads missing flags as false";
    EXPECT_EQ(policy_set_repo_policy("/R"), repo_policy_default());
}

TEST_F(SecurityPolicyTest, AFailedSaveKeepsTheCachedSet) {
    auto before = policy_set_load();
    write_file(home.config() / "orvane" / "security-policies.toml.lock" / "x", "");
    PolicySet changed = before;
    changed.idle_lock_minutes = 1;
    auto r = policy_set_save(changed);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "io error: Is a directory (os error 21)");
    EXPECT_EQ(policy_set_load(), before);
}

} // namespace
} // namespace orv::security
