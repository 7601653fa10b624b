#include "startup/onboarding.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

struct OnboardingCommandsTest : ::testing::Test {
    TempHome home;
    shell::AppHandle app;
    fs::path file = home.config() / "orvane" / "onboarding.toml";

    dispatch::Reply call(const char* name, const Json& payload = Json::object()) {
        return dispatch::run_command(*dispatch::find_command(name), payload, false, app);
    }
    Json ok(const char* name, const Json& payload = Json::object()) {
        auto r = call(name, payload);
        EXPECT_TRUE(r.ok) << name << ": " << r.value;
        return r.value;
    }
    OnboardingState state() { return *onboarding_state_load(); }
    void seed(const std::function<void(OnboardingState&)>& change) {
        OnboardingState s;
        change(s);
        ASSERT_TRUE(onboarding_state_save(s));
    }
};

TEST_F(OnboardingCommandsTest, ModeIsSetExactlyAndReadFromTheFlags) {
    auto refused = call("w3h_mode_set", {{"mode", "Pro"}});
    // The reply's redaction trims the closing parenthesis.
    EXPECT_EQ(refused.value, "invalid argument: unknown mode `Pro` (expected beginner|pro|default");
    EXPECT_FALSE(fs::exists(file)) << "an unknown mode is refused before the state is read";

    EXPECT_EQ(ok("w3h_mode_get").dump(), R"({"mode":"default","beginner":false,"pro":false})");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(ok("w3h_mode_set", {{"mode", "pro"}}).dump(), R"({"mode":"pro","beginner":false,"pro":true})");
    EXPECT_EQ(ok("w3h_mode_set", {{"mode", "normal"}}).dump(), R"({"mode":"default","beginner":false,"pro":false})");
    EXPECT_FALSE(state().pro_mode);

    seed([](OnboardingState& s) { s.beginner_mode = s.pro_mode = true; });
    EXPECT_EQ(ok("w3h_mode_get").dump(), R"({"mode":"beginner","beginner":true,"pro":false})");
}

TEST_F(OnboardingCommandsTest, WizardSubmissionReplacesTheAnswersAndSetsTheFlags) {
    auto all = ok("w3h_wizard_submit", {{"req", Json::object()}});
    EXPECT_EQ(all["wizard_complete"], true);
    EXPECT_EQ(all["wizard_answers"].dump(),
              R"({"roots":[],"identity_name":null,"identity_email":null,"providers":[],"enable_ai":false,)"
              R"("mode":"default"})");
    EXPECT_EQ(read_file(file).find("identity_"), std::string::npos);

    ok("w3h_wizard_submit",
       {{"req", {{"roots", {"/a"}}, {"identity_name", "Ann"}, {"enable_ai", true}, {"mode", "beginner"}}}});
    auto s = state();
    EXPECT_TRUE(s.beginner_mode);
    EXPECT_FALSE(s.pro_mode);
    // The mode flags change on their own; the wizard keeps its last answer.
    ok("w3h_mode_set", {{"mode", "pro"}});
    EXPECT_EQ(ok("w3h_wizard_get").dump(),
              R"({"roots":["/a"],"identity_name":"Ann","identity_email":null,"providers":[],"enable_ai":true,)"
              R"("mode":"beginner"})");

    const auto before = read_file(file);
    auto bad = call("w3h_wizard_submit", {{"req", {{"roots", {"/b"}}, {"mode", "expert"}}}});
    EXPECT_EQ(bad.value, "invalid argument: unknown wizard mode `expert`");
    EXPECT_EQ(read_file(file), before);
}

TEST_F(OnboardingCommandsTest, TipsWalkTheCatalogueSkippingWhatWasSeen) {
    EXPECT_EQ(ok("w3h_tips_next")["id"], "tip-palette");
    auto s = state();
    EXPECT_EQ(s.tip_cursor, 1u);
    EXPECT_GT(s.last_tip_ts, 1700000000);
    EXPECT_EQ(ok("w3h_tips_next")["id"], "tip-status-filter");
    EXPECT_EQ(ok("w3h_tips_dismiss", {{"id", "tip-batch-fetch"}}), Json(nullptr));
    EXPECT_EQ(ok("w3h_tips_next")["id"], "tip-smart-push");
    EXPECT_EQ(state().tip_cursor, 4u);

    struct Case {
        std::uint64_t cursor;
        std::vector<std::string> seen;
        const char* tip;
    };
    for (const auto& c : {Case{14, {"tip-update-channel"}, "tip-palette"}, Case{40, {}, "tip-palette"}}) {
        seed([&](OnboardingState& st) {
            st.tip_cursor = c.cursor;
            st.tips_seen = c.seen;
        });
        EXPECT_EQ(ok("w3h_tips_next")["id"], c.tip);
        EXPECT_EQ(state().tip_cursor, 1u);
    }

    auto tips = ok("w3h_tips_all")["tips"];
    ASSERT_EQ(tips.size(), 15u);
    seed([&](OnboardingState& st) {
        for (const auto& t : tips)
            st.tips_seen.push_back(t["id"]);
        st.last_tip_ts = 7;
    });
    const auto before = read_file(file);
    EXPECT_EQ(ok("w3h_tips_next"), Json(nullptr));
    ok("w3h_tips_dismiss", {{"id", "tip-palette"}});
    EXPECT_EQ(read_file(file), before);
}

TEST_F(OnboardingCommandsTest, AchievementsAddTheirPointsOnce) {
    seed([](OnboardingState& s) { s.xp = 95; });
    EXPECT_EQ(ok("w3h_achievements_award", {{"id", "ach-first-commit"}}).dump(),
              R"({"achievement":{"id":"ach-first-commit","title":"First commit","description":"Committed code )"
              R"(from inside ORV.","xp":25,"icon":"git-commit-horizontal"},"xp":120,"level_up":true,"new_level":2})");
    auto progress = ok("w3h_achievements_progress");
    EXPECT_EQ(progress["catalog"]["achievements"].size(), 20u);
    EXPECT_EQ(progress["unlocked_ids"], Json::array({"ach-first-commit"}));
    EXPECT_EQ(progress["level"], 2);
    EXPECT_EQ(progress["next_level_xp"], 200);

    const auto before = read_file(file);
    EXPECT_EQ(ok("w3h_achievements_award", {{"id", "ach-first-commit"}}), Json(nullptr));
    EXPECT_EQ(call("w3h_achievements_award", {{"id", "ACH-FIRST-PUSH"}}).value,
              "invalid argument: unknown achievement `ACH-FIRST-PUSH`");
    EXPECT_EQ(read_file(file), before);

    seed([](OnboardingState& s) { s.xp = 4294967290u; });
    EXPECT_EQ(ok("w3h_achievements_award", {{"id", "ach-streak-30"}})["xp"], 4294967295u);
}

TEST_F(OnboardingCommandsTest, AnUnreadableStateFailsTheCommandsAndStays) {
    write_file(file, "xp = -1");
    for (const char* name : {"w3h_mode_get", "w3h_tips_next", "w3h_achievements_progress", "w3h_wizard_get"}) {
        auto r = call(name);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value.get<std::string>().rfind("toml parse error: ", 0), 0u) << name << ": " << r.value;
    }
    EXPECT_EQ(ok("w3h_tips_all")["tips"].size(), 15u);
    EXPECT_EQ(read_file(file), "xp = -1");
}

} // namespace
} // namespace orv::startup
