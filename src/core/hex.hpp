#pragma once
// Hexadecimal digits of bytes, and back: object ids, tokens, digests and escapes all spell bytes
// this way.

#include <optional>
#include <string>
#include <string_view>

namespace orv::hex {

enum class Case : bool { Lower, Upper };

// The digit of a value from 0 to 15.
constexpr char digit(unsigned value, Case c = Case::Lower) {
    return (c == Case::Lower ? "0123456789abcdef" : "0123456789ABCDEF")[value & 15];
}

// The value of one digit of either case; -1 for any other character.
constexpr int value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits a byte, high digit first.
void append(std::string& out, unsigned char byte, Case c = Case::Lower);
std::string encode(std::string_view bytes, Case c = Case::Lower);
inline std::string encode(const unsigned char* bytes, std::size_t size, Case c = Case::Lower) {
    return encode(std::string_view(reinterpret_cast<const char*>(bytes), size), c);
}

// The bytes of an even number of digits of either case; none for anything else.
std::optional<std::string> decode(std::string_view digits);

} // namespace orv::hex
