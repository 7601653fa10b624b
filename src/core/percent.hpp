#pragma once
// Percent-encoding of URL parts ("%2F" for "/"), with upper-case digits, and its decoding.

#include <string>
#include <string_view>

namespace orv::percent {

// Every byte but the unreserved characters (A-Z a-z 0-9 - . _ ~) escaped, so that any text is
// one URL component (a path segment, a query value).
std::string encode_component(std::string_view s);

// C0 controls, DEL, every byte above it and the characters of `also` escaped: the percent-encode
// sets of web URL parsers are this one with more characters ("" for a host or an opaque path).
std::string encode(std::string_view s, std::string_view also);

// Each "%" with two hexadecimal digits as its byte; any other "%" stays as it is. With
// `plus_is_space` a "+" is a space, as in form-encoded query values.
std::string decode(std::string_view s, bool plus_is_space = false);

} // namespace orv::percent
