#include "core/hex.hpp"

namespace orv::hex {

void append(std::string& out, unsigned char byte, Case c) {
    out.push_back(digit(byte >> 4, c));
    out.push_back(digit(byte, c));
}

std::string encode(std::string_view bytes, Case c) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes)
        append(out, static_cast<unsigned char>(b), c);
    return out;
}

std::optional<std::string> decode(std::string_view digits) {
    if (digits.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = value(digits[i]);
        const int low = value(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high << 4 | low));
    }
    return out;
}

} // namespace orv::hex
