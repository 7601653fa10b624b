#include "startup/onboarding.hpp"

#include <gtest/gtest.h>

#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

constexpr const char* kDefaultFile = R"(wizard_complete = false
beginner_mode = false
pro_mode = false
tips_seen = []
explainer_seen = []
tip_cursor = 0
achievements_unlocked = []
xp = 0
tutorial_steps_done = []
sandbox_topics_built = []
guides_read = []
last_tip_ts = 0

[wizard_answers]
roots = []
providers = []
enable_ai = false
mode = "default"
)";

struct OnboardingTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "onboarding.toml";
};

TEST_F(OnboardingTest, InitWritesTheDefaultStateOnACleanProfile) {
    ASSERT_TRUE(onboarding_init());
    EXPECT_EQ(read_file(file), kDefaultFile);
    auto again = onboarding_state_load();
    ASSERT_TRUE(again);
    EXPECT_EQ(codec::encode(*again), codec::encode(OnboardingState{}));
    EXPECT_EQ(read_file(file), kDefaultFile);
}

TEST_F(OnboardingTest, ReadsPartialFilesAndRefusesBadOnes) {
    struct Case {
        const char* text;
        const char* outcome; // a fragment of the state's JSON, or the error
    };
    for (const auto& c : std::vector<Case>{
             {"xp = 5", R"("xp":5)"},
             {"extra = 1\n[wizard_answers]\nmode = \"pro\"", R"("mode":"pro")"},
             {"[wizard_answers]\nmode = \"expert\"",
              "toml parse error: wizard_answers.mode: unknown variant `expert`, expected one of `beginner`, `pro`, "
              "`default`"},
             {"tip_cursor = -1", "toml parse error: tip_cursor: invalid value: integer `-1`, expected u64"},
             {"xp = 1\nxp = 2", "toml parse error: "},
         }) {
        write_file(file, c.text);
        auto r = onboarding_state_load();
        std::string got = r ? json::to_text(codec::encode(*r)) : r.error().display();
        EXPECT_NE(got.find(c.outcome), std::string::npos) << c.text << "\n" << got;
        EXPECT_EQ(read_file(file), c.text) << "a load never rewrites an existing file";
    }
}

TEST_F(OnboardingTest, SaveLeavesAbsentIdentityOutAndRefusesWhatTomlCannotHold) {
    OnboardingState s;
    s.tips_seen = {"t1", "t2"};
    s.wizard_answers.identity_email = "me@example.com";
    s.wizard_answers.mode = WizardMode::Beginner;
    ASSERT_TRUE(onboarding_state_save(s));
    auto text = read_file(file);
    EXPECT_NE(text.find("tips_seen = [\n    \"t1\",\n    \"t2\",\n]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("roots = []\nidentity_email = \"me@example.com\"\nproviders"), std::string::npos) << text;
    auto back = onboarding_state_load();
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->wizard_answers.identity_name);
    EXPECT_EQ(codec::encode(*back), codec::encode(s));

    s.tip_cursor = 1ull << 63;
    auto r = onboarding_state_save(s);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "toml serialize error: out-of-range value for u64 type");
    EXPECT_EQ(read_file(file), text);
}

TEST_F(OnboardingTest, InitReportsAConfigFolderThatCannotBeCreated) {
    write_file(home.config(), "in the way");
    auto r = onboarding_init();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "io error: Not a directory (os error 20)");
}

} // namespace
} // namespace orv::startup
