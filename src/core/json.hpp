#pragma once
// The one JSON value type of the program and its text forms.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv {

// Records encode in declaration order; a general JSON value (parsed text, `json::sorted`)
// holds its object keys in ascending byte order.
using Json = nlohmann::ordered_json;

namespace json {

// Compact text: no white space between tokens.
std::string to_text(const Json& v);
// Pretty text: two spaces per level, ": " after keys, no newline after the last brace.
std::string to_pretty(const Json& v);
void write(const Json& v, std::string& out, bool pretty);

// The shortest decimal text that reads back to `v`, with ".0" on whole values and an
// exponent only far from 1 (1e20 and 1e-7 print as such). Finite values only.
std::string format_f64(double v);
// Narrows to 32 bits and back through the shortest text, so 0.1f writes as 0.1.
double widen_f32(float v);

// The same value with every object's keys in ascending byte order.
Json sorted(Json v);

} // namespace json
} // namespace orv
