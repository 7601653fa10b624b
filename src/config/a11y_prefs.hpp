#pragma once
// The accessibility record of w9h-a11y-prefs.json: sound effects, haptic feedback, closed
// captions, right-to-left layout and the locales that use it. Every key is required; the values
// used when there is no usable file belong to the file's owner.

#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::config {

struct W9hA11yPrefs {
    bool sound_effects = false;
    bool haptic_feedback = false;
    bool closed_captions = false;
    bool rtl = false;
    std::vector<std::string> rtl_locales;
};
ORV_RECORD(W9hA11yPrefs, field("sound_effects", &W9hA11yPrefs::sound_effects),
           field("haptic_feedback", &W9hA11yPrefs::haptic_feedback),
           field("closed_captions", &W9hA11yPrefs::closed_captions), field("rtl", &W9hA11yPrefs::rtl),
           field("rtl_locales", &W9hA11yPrefs::rtl_locales))

// One JSON object and nothing but white space after it; unknown keys are dropped, a repeated
// or missing key fails (AppError::Json with the reader's message).
Result<W9hA11yPrefs> a11y_prefs_decode(std::string_view text);

// Indented by two spaces, keys in declaration order.
std::string a11y_prefs_encode(const W9hA11yPrefs& prefs);

} // namespace orv::config
