#include "core/text.hpp"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "core/hex.hpp"

namespace orv::text {

bool is_unicode_ws(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {
// Bytes at `i` that start a well-formed sequence but stop short: one U+FFFD replaces them all.
std::size_t bad_len(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (!len || c > 0xF4) return 1;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
    std::size_t k = 1;
    for (; k < len && i + k < s.size(); ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
    }
    return k;
}

// Length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t seq_len(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (!len || c > 0xF4 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (len == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;
    if (len == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
    return len;
}
} // namespace

std::uint32_t next_codepoint(std::string_view s, std::size_t& i) {
    std::size_t len = seq_len(s, i);
    if (!len) {
        i += bad_len(s, i);
        return 0xFFFD;
    }
    auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {
// glibc's C.UTF-8 carries the Unicode character tables whatever locale the process runs in.
locale_t unicode_ctype() {
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}
} // namespace

std::uint32_t lower_codepoint(std::uint32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    locale_t loc = unicode_ctype();
    return loc ? static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(cp), loc)) : cp;
}

bool is_unicode_alnum(std::uint32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    locale_t loc = unicode_ctype();
    return loc && iswalnum_l(static_cast<wint_t>(cp), loc);
}

std::string to_lower_unicode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = next_codepoint(s, i);
        if (cp == 0x130) { // capital I with dot: "i" and a combining dot, as full lower-casing has it
            out += "i\xCC\x87";
            continue;
        }
        append_utf8(out, lower_codepoint(cp));
    }
    return out;
}

std::string join_words(std::string_view s) {
    std::string out;
    std::size_t i = 0, word_start = 0;
    bool in_word = false;
    while (i < s.size()) {
        std::size_t at = i;
        std::uint32_t cp = next_codepoint(s, i);
        if (is_unicode_ws(cp)) {
            if (in_word) {
                if (!out.empty()) out.push_back(' ');
                out.append(s.substr(word_start, at - word_start));
                in_word = false;
            }
        } else if (!in_word) {
            in_word = true;
            word_start = at;
        }
    }
    if (in_word) {
        if (!out.empty()) out.push_back(' ');
        out.append(s.substr(word_start));
    }
    return out;
}

std::string_view trim_unicode_ws(std::string_view s) {
    std::size_t i = 0, start = s.size();
    while (i < s.size()) {
        std::size_t at = i;
        if (!is_unicode_ws(next_codepoint(s, i))) {
            start = at;
            break;
        }
    }
    s.remove_prefix(start);
    // Scan forward for the end of the last non-space character.
    std::size_t end = 0;
    i = 0;
    while (i < s.size()) {
        if (!is_unicode_ws(next_codepoint(s, i))) end = i;
    }
    return s.substr(0, end);
}

std::string_view trim_ascii(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && ws(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ws(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string from_utf8_lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t len = seq_len(s, i);
        if (len) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            i += bad_len(s, i);
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = seq_len(s, i);
        if (!len) return false;
        i += len;
    }
    return true;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view x) {
    return s.size() >= x.size() && s.substr(s.size() - x.size()) == x;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void append_quoted(std::string& out, std::string_view s, Quoting quoting) {
    const bool debug = quoting == Quoting::Debug;
    out.push_back('"');
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\b':
            if (!debug) {
                out += "\\b";
                continue;
            }
            break;
        case '\f':
            if (!debug) {
                out += "\\f";
                continue;
            }
            break;
        case '\0':
            if (debug) {
                out += "\\0";
                continue;
            }
            break;
        default:
            break;
        }
        if (c >= 0x20 && (c != 0x7f || quoting == Quoting::Json)) {
            out.push_back(ch);
        } else if (debug) {
            out += "\\u{";
            if (c >= 0x10) out.push_back(hex::digit(c >> 4));
            out.push_back(hex::digit(c));
            out.push_back('}');
        } else {
            out += "\\u00";
            hex::append(out, c, quoting == Quoting::Toml ? hex::Case::Upper : hex::Case::Lower);
        }
    }
    out.push_back('"');
}

std::string sh_single_quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace orv::text
