#include "config/toml_enum.hpp"

#include <gtest/gtest.h>

namespace orv::config {
namespace {

enum class Trigger : std::uint8_t { PostCommit, PostPush, OnBranchSwitch };
ORV_ENUM(Trigger, {Trigger::PostCommit, "post_commit"}, {Trigger::PostPush, "post_push"},
         {Trigger::OnBranchSwitch, "on_branch_switch"})

struct Job {
    std::vector<Trigger> triggers;
    Trigger first = Trigger::PostCommit;
};
ORV_RECORD(Job, field("triggers", &Job::triggers).defaulted(), field("first", &Job::first).defaulted())

const TomlEnumSite kSites[] = {
    {{TomlStep::at("jobs"), TomlStep::every(), TomlStep::field("triggers", 0), TomlStep::every()},
     &orv_enum_desc(static_cast<const Trigger*>(nullptr))},
    {{TomlStep::at("jobs"), TomlStep::every(), TomlStep::field("first", 1)},
     &orv_enum_desc(static_cast<const Trigger*>(nullptr))},
};

struct Jobs {
    std::vector<Job> jobs;
};
ORV_RECORD(Jobs, field("jobs", &Jobs::jobs).defaulted())

TEST(TomlEnumValues, ArraysOfValuesMixStringsAndTables) {
    auto r = toml_decode_with_enums<Jobs>(R"(
[[jobs]]
triggers = ["post_commit", { on_branch_switch = {} }]
first = { post_push = {} }

[[jobs]]
[jobs.first.on_branch_switch]
)",
                                          kSites);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(json::to_text(codec::encode(*r)),
              R"({"jobs":[{"triggers":["post_commit","on_branch_switch"],"first":"post_push"},)"
              R"({"triggers":[],"first":"on_branch_switch"}]})");
}

TEST(TomlEnumValues, FailuresNameTheProblemAndItsPosition) {
    auto r = toml_decode_with_enums<Jobs>("jobs = [{ triggers = [\"post_commit\", \"Post_push\"] }]\n", kSites);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "toml parse error: unknown variant `Post_push`, expected one of `post_commit`, "
                                   "`post_push`, `on_branch_switch` at line 1 column 38");
    auto positional = toml_decode_with_enums<Jobs>("jobs = [[[], 7]]\n", kSites);
    ASSERT_FALSE(positional);
    EXPECT_EQ(positional.error().display(), "toml parse error: wanted string or table at line 1 column 14");
}

} // namespace
} // namespace orv::config
