#include "config/a11y_prefs.hpp"

#include <gtest/gtest.h>

namespace orv::config {
namespace {

TEST(A11yPrefs, AllFiveKeysAreRequiredAndExtraKeysDropped) {
    auto r = a11y_prefs_decode(R"({"sound_effects":true,"haptic_feedback":false,"closed_captions":true,"rtl":false,)"
                               R"("rtl_locales":[],"extra":{"a":1}} )");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_TRUE(r->rtl_locales.empty());
    EXPECT_EQ(a11y_prefs_encode(*r), "{\n  \"sound_effects\": true,\n  \"haptic_feedback\": false,\n"
                                     "  \"closed_captions\": true,\n  \"rtl\": false,\n  \"rtl_locales\": []\n}");

    struct Case {
        std::string text, error;
    };
    for (const auto& [text, error] : std::vector<Case>{
             {"{}", "json error: missing field `sound_effects`"},
             {R"({"sound_effects":true,"haptic_feedback":true,"closed_captions":true,"rtl":true})",
              "json error: missing field `rtl_locales`"},
             {R"({"sound_effects":true,"haptic_feedback":true,"closed_captions":true})",
              "json error: missing field `rtl`"},
             {R"({"rtl":true,"rtl":false})", "json error: duplicate field `rtl`"},
             {R"({"sound_effects":1})", "json error: invalid type: integer `1`, expected a boolean"},
             {R"({"sound_effects":true,"haptic_feedback":true,"closed_captions":true,"rtl":true,"rtl_locales":[]} x)",
              "json error: trailing characters"},
         }) {
        auto bad = a11y_prefs_decode(text);
        ASSERT_FALSE(bad) << text;
        EXPECT_EQ(bad.error().display().rfind(error, 0), 0u) << bad.error().display();
    }
}

} // namespace
} // namespace orv::config
