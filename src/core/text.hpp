#pragma once
// Small text helpers shared by every area.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::text {

// Unicode White_Space.
bool is_unicode_ws(std::uint32_t cp);
// Decodes one UTF-8 character at `i` (U+FFFD for a bad byte) and moves `i` past it.
std::uint32_t next_codepoint(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, std::uint32_t cp);
// Unicode simple lower-case mapping and letter-or-digit test (the C library's UTF-8 tables,
// whatever locale the process runs in).
std::uint32_t lower_codepoint(std::uint32_t cp);
bool is_unicode_alnum(std::uint32_t cp);
// Lower-cased text; invalid bytes become U+FFFD.
std::string to_lower_unicode(std::string_view s);

// Words split at Unicode white space, empty pieces dropped, joined by one space.
std::string join_words(std::string_view s);
std::string_view trim_unicode_ws(std::string_view s);
std::string_view trim_ascii(std::string_view s);

// Invalid UTF-8 sequences replaced by U+FFFD.
std::string from_utf8_lossy(std::string_view s);
bool is_valid_utf8(std::string_view s);

bool starts_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);
std::vector<std::string_view> split(std::string_view s, char sep);
// The items with `sep` between them.
std::string join(const std::vector<std::string>& items, std::string_view sep);
// A to Z lowered, every other byte as it is.
std::string ascii_lower(std::string_view s);

// How append_quoted writes a string. All three escape '"', '\\', \n, \r and \t by name.
enum class Quoting : std::uint8_t {
    Json,  // \b and \f by name, other controls as "\u00" and two lower-case digits, DEL as it is
    Toml,  // \b and \f by name, other controls and DEL as "\u00" and two upper-case digits
    Debug, // \0 by name, other controls and DEL as "\u{" and their digits "}", as messages show text
};
// Appends `s` in double quotes, escaped as `quoting` says; every other byte stays as it is.
void append_quoted(std::string& out, std::string_view s, Quoting quoting);

// `s` as one word of a POSIX shell: in single quotes, each ' written as '\''.
std::string sh_single_quoted(std::string_view s);

} // namespace orv::text
