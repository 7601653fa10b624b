#include "sync/store.hpp"

#include <gtest/gtest.h>

#include "core/json.hpp"
#include "support/temp_dir.hpp"

namespace orv::sync {
namespace {

TEST(W9dStoreLoad, MissingAndEmptyFilesGiveTheDefaultStore) {
    test::TempHome home;
    auto path = w9d_store_path();
    ASSERT_TRUE(path) << path.error().display();
    EXPECT_EQ(path->filename(), "sync_w9d.toml");
    EXPECT_EQ(path->parent_path().filename(), "sync");

    auto none = w9d_store_load();
    ASSERT_TRUE(none) << none.error().display();
    EXPECT_TRUE(none->branch_policies.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path->parent_path()));
    EXPECT_FALSE(std::filesystem::exists(*path)); // loading writes nothing

    test::write_file(*path, "");
    auto empty = w9d_store_load();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->branch_policies.empty());
}

TEST(W9dStoreLoad, ReadsBranchPoliciesWithDefaultsAndIgnoresOtherKeys) {
    test::TempHome home;
    auto path = w9d_store_path().value();
    test::write_file(path, R"(colour = "blue"
oauth_bindings = []

[network_policy]
defer_on_metered = true

[[branch_policies]]
repo_path = "/r/one"
scope = "active_only"
unknown = 1

[[branch_policies]]
repo_path = "/r/two"
scope = "tagged_only"
active_days = 7
include_globs = ["feat/*"]
exclude_globs = ["wip*", "tmp"]
)");
    auto store = w9d_store_load();
    ASSERT_TRUE(store) << store.error().display();
    ASSERT_EQ(store->branch_policies.size(), 2u);
    const auto& one = store->branch_policies[0];
    EXPECT_EQ(one.repo_path, "/r/one");
    EXPECT_EQ(one.scope, W9dBranchScope::ActiveOnly);
    EXPECT_EQ(one.active_days, 30u);
    EXPECT_TRUE(one.include_globs.empty());
    EXPECT_EQ(json::to_text(codec::encode(store->branch_policies[1])),
              R"({"repo_path":"/r/two","scope":"tagged_only","active_days":7,)"
              R"("include_globs":["feat/*"],"exclude_globs":["wip*","tmp"]})");
}

TEST(W9dStoreLoad, BadFilesFail) {
    test::TempHome home;
    auto path = w9d_store_path().value();
    struct Case {
        std::string text;
        AppError::Kind kind;
        std::string contains;
    } cases[] = {
        {"branch_policies = [", AppError::Kind::TomlDe, "toml parse error: "},
        {"[[branch_policies]]\nscope = \"all\"\n", AppError::Kind::TomlDe, "missing field `repo_path`"},
        {"[[branch_policies]]\nrepo_path = \"/r\"\n", AppError::Kind::TomlDe, "missing field `scope`"},
        {"[[branch_policies]]\nrepo_path = \"/r\"\nscope = \"All\"\n", AppError::Kind::TomlDe, "unknown variant `All`"},
        {"[[branch_policies]]\nrepo_path = \"/r\"\nscope = \"all\"\nactive_days = -1\n", AppError::Kind::TomlDe,
         "active_days"},
        {"branch_policies = 5\n", AppError::Kind::TomlDe, "toml parse error: "},
        {"\xff\xfe", AppError::Kind::Io, "io error: "},
    };
    for (const auto& c : cases) {
        test::write_file(path, c.text);
        auto r = w9d_store_load();
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().kind(), c.kind) << c.text;
        EXPECT_NE(r.error().display().find(c.contains), std::string::npos) << r.error().display();
    }
}

} // namespace
} // namespace orv::sync
