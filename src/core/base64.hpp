#pragma once
// Base64 with the standard alphabet (A-Z a-z 0-9 + /): binary content in views, keys and
// signatures in configuration, digests in page policies.

#include <optional>
#include <string>
#include <string_view>

namespace orv::base64 {

// With "=" padding to a multiple of four characters.
std::string encode(std::string_view bytes);

// Padding optional and ASCII white space anywhere ignored; none for any other character, a "="
// before the end, or a length no bytes can have.
std::optional<std::string> decode(std::string_view text);

} // namespace orv::base64
