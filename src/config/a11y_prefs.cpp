#include "config/a11y_prefs.hpp"

#include "core/json.hpp"

namespace orv::config {

Result<W9hA11yPrefs> a11y_prefs_decode(std::string_view text) {
    auto r = codec::decode_text<W9hA11yPrefs>(text);
    if (!r) return fail(AppError::json(r.error().text()));
    return std::move(*r);
}

std::string a11y_prefs_encode(const W9hA11yPrefs& prefs) { return json::to_pretty(codec::encode(prefs)); }

} // namespace orv::config
