#include "core/percent.hpp"

#include "core/hex.hpp"

namespace orv::percent {
namespace {

template <class Escape> std::string encode_where(std::string_view s, Escape escape) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (escape(c)) {
            out.push_back('%');
            hex::append(out, c, hex::Case::Upper);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string encode_component(std::string_view s) {
    return encode_where(s, [](unsigned char c) { return !unreserved(c); });
}

std::string encode(std::string_view s, std::string_view also) {
    return encode_where(s, [also](unsigned char c) {
        return c < 0x20 || c > 0x7e || also.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string decode(std::string_view s, bool plus_is_space) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex::value(s[i + 1]) >= 0 && hex::value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex::value(s[i + 1]) << 4 | hex::value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(plus_is_space && s[i] == '+' ? ' ' : s[i]);
        }
    }
    return out;
}

} // namespace orv::percent
