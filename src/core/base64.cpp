#include "core/base64.hpp"

#include <array>

namespace orv::base64 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> kValues = [] {
    std::array<signed char, 256> v{};
    v.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return v;
}();

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += {kAlphabet[n >> 18], kAlphabet[n >> 12 & 63], kAlphabet[n >> 6 & 63], kAlphabet[n & 63]};
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const unsigned n = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0u);
        out += {kAlphabet[n >> 18], kAlphabet[n >> 12 & 63], rest == 2 ? kAlphabet[n >> 6 & 63] : '=', '='};
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int held = 0;          // bits not yet written out
    std::size_t chars = 0; // alphabet characters read
    std::size_t pads = 0;
    for (char c : text) {
        if (ascii_space(c)) continue;
        if (c == '=') {
            ++pads;
            continue;
        }
        const int v = kValues[static_cast<unsigned char>(c)];
        if (v < 0 || pads > 0) return std::nullopt;
        ++chars;
        bits = (bits << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<char>(bits >> held & 0xFF));
        }
    }
    // A last group of one character holds no byte; padding, when present, fills the group.
    if (chars % 4 == 1) return std::nullopt;
    if (pads > 2 || (pads > 0 && (chars + pads) % 4 != 0)) return std::nullopt;
    return out;
}

} // namespace orv::base64
