#include "server/media_type.hpp"

#include <strings.h>

#include <cctype>

#include "core/text.hpp"

namespace orv::server {

namespace {

// RFC 9110 token characters.
bool is_tchar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool is_ows(char c) { return c == ' ' || c == '\t'; }

std::string_view take_token(std::string_view s, std::size_t& i) {
    std::size_t start = i;
    while (i < s.size() && is_tchar(s[i]))
        ++i;
    return s.substr(start, i - start);
}

// Tokens hold no NUL, so the C library's comparison sees all of both.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// `;` name `=` (token | quoted-string), repeated, with optional white space around the `;`.
bool parameters_parse(std::string_view s, std::size_t i) {
    for (;;) {
        while (i < s.size() && is_ows(s[i]))
            ++i;
        if (i == s.size()) return true;
        if (s[i] != ';') return false;
        ++i;
        while (i < s.size() && is_ows(s[i]))
            ++i;
        if (take_token(s, i).empty()) return false;
        if (i == s.size() || s[i] != '=') return false;
        ++i;
        if (i < s.size() && s[i] == '"') {
            ++i;
            for (;; ++i) {
                if (i == s.size()) return false;
                if (s[i] == '\\') {
                    if (++i == s.size()) return false;
                } else if (s[i] == '"') {
                    ++i;
                    break;
                }
            }
        } else if (take_token(s, i).empty()) {
            return false;
        }
    }
}

} // namespace

bool is_json_media_type(std::string_view content_type, JsonSuffix suffix) {
    std::string_view s = text::trim_ascii(content_type);
    std::size_t i = 0;
    auto type = take_token(s, i);
    if (type.empty() || i == s.size() || s[i] != '/') return false;
    ++i;
    auto subtype = take_token(s, i);
    if (subtype.empty() || !parameters_parse(s, i)) return false;
    if (!iequals(type, "application")) return false;
    if (iequals(subtype, "json")) return true;
    return suffix == JsonSuffix::accepted && subtype.size() > 5 && iequals(subtype.substr(subtype.size() - 5), "+json");
}

} // namespace orv::server
