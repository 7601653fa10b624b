#pragma once
// Content-Type values as the servers read them, so that every route judges a body's type alike.

#include <string_view>

namespace orv::server {

// Whether a Content-Type value names JSON: application/json, or with `suffix` also
// application/<x>+json; any letter case, parameters allowed. A malformed value names nothing.
enum class JsonSuffix { accepted, refused };
bool is_json_media_type(std::string_view content_type, JsonSuffix suffix = JsonSuffix::accepted);

} // namespace orv::server
