// Decoding JSON text in one pass. Positions follow one rule: a failure seen on a byte that was
// only looked at (not consumed) counts that byte; any other counts the bytes consumed so far.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>

#include <fmt/format.h>

#include "core/codec.hpp"
#include "core/hex.hpp"
#include "core/text.hpp"

namespace orv::codec {

enum class TextReader::Code : std::uint8_t {
    EofList,
    EofObject,
    EofString,
    EofValue,
    ExpectedColon,
    ExpectedListCommaOrEnd,
    ExpectedObjectCommaOrEnd,
    ExpectedIdent,
    ExpectedValue,
    InvalidEscape,
    InvalidNumber,
    NumberOutOfRange,
    InvalidUnicode,
    ControlChar,
    KeyMustBeString,
    LoneLeadingSurrogate,
    TrailingComma,
    TrailingCharacters,
    UnexpectedEndOfHexEscape,
    RecursionLimit,
};

namespace {

const char* message_of(int code) {
    static constexpr const char* kMessages[] = {
        "EOF while parsing a list",
        "EOF while parsing an object",
        "EOF while parsing a string",
        "EOF while parsing a value",
        "expected `:`",
        "expected `,` or `]`",
        "expected `,` or `}`",
        "expected ident",
        "expected value",
        "invalid escape",
        "invalid number",
        "number out of range",
        "invalid unicode code point",
        "control character (\\u0000-\\u001F) found while parsing a string",
        "key must be a string",
        "lone leading surrogate in hex escape",
        "trailing comma",
        "trailing characters",
        "unexpected end of hex escape",
        "recursion limit exceeded",
    };
    return kMessages[code];
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// strtod in the C locale whatever the process locale is (GTK sets it from the environment).
double c_strtod(const std::string& s) {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(s.c_str(), nullptr, c_locale);
}

} // namespace

void TextReader::position(std::size_t& line, std::size_t& column) const {
    size_t idx = i_;
    line = 1;
    size_t line_start = 0;
    for (const char* p = s_.data(); (p = static_cast<const char*>(std::memchr(p, '\n', s_.data() + idx - p)));) {
        ++line;
        ++p;
        line_start = static_cast<size_t>(p - s_.data());
    }
    column = idx - line_start;
}

bool TextReader::syntax(Code code, bool at_peek) {
    auto saved = i_;
    if (at_peek && i_ < s_.size()) ++i_;
    size_t line = 0, column = 0;
    position(line, column);
    i_ = saved;
    auto c = static_cast<int>(code);
    auto cls = code <= Code::EofValue ? ErrorClass::Eof : ErrorClass::Syntax;
    return fail_at(message_of(c), cls, line, column);
}

int TextReader::ws() {
    while (i_ < s_.size()) {
        char c = s_[i_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
        ++i_;
    }
    return peek();
}

bool TextReader::ident(std::string_view rest) {
    for (char expected : rest) {
        if (i_ >= s_.size()) return syntax(Code::EofValue, false);
        if (s_[i_++] != expected) return syntax(Code::ExpectedIdent, false);
    }
    return true;
}

bool TextReader::enter() {
    if (--remaining_depth_ == 0) return syntax(Code::RecursionLimit, true);
    return true;
}

void TextReader::leave() { ++remaining_depth_; }

bool TextReader::colon() {
    pending_colon_ = false;
    int c = ws();
    if (c == ':') {
        ++i_;
        return true;
    }
    return syntax(c < 0 ? Code::EofObject : Code::ExpectedColon, true);
}

// ---------------------------------------------------------------- numbers

bool TextReader::parse_number(bool positive, Number& out) {
    size_t start = positive ? i_ : i_ - 1;
    if (i_ >= s_.size()) return syntax(Code::EofValue, false);
    char c = s_[i_++];
    if (c == '0') {
        if (is_digit(peek())) return syntax(Code::InvalidNumber, true);
    } else if (c >= '1' && c <= '9') {
        while (is_digit(peek()))
            ++i_;
    } else {
        return syntax(Code::InvalidNumber, false);
    }
    bool is_float = false;
    if (peek() == '.') {
        is_float = true;
        ++i_;
        size_t digits = 0;
        while (is_digit(peek())) {
            ++i_;
            ++digits;
        }
        if (!digits) return syntax(peek() < 0 ? Code::EofValue : Code::InvalidNumber, true);
    }
    if (peek() == 'e' || peek() == 'E') {
        is_float = true;
        ++i_;
        if (peek() == '+' || peek() == '-') ++i_;
        if (i_ >= s_.size()) return syntax(Code::EofValue, false);
        if (!is_digit(static_cast<unsigned char>(s_[i_++]))) return syntax(Code::InvalidNumber, false);
        while (is_digit(peek()))
            ++i_;
    }

    std::string lexeme(s_.substr(start, i_ - start));
    if (!is_float) {
        // Whole numbers stay integers while they fit 64 bits.
        std::uint64_t sig = 0;
        bool overflow = false;
        for (char d : std::string_view(lexeme).substr(positive ? 0 : 1)) {
            auto digit = static_cast<std::uint64_t>(d - '0');
            if (sig > (UINT64_MAX - digit) / 10) {
                overflow = true;
                break;
            }
            sig = sig * 10 + digit;
        }
        if (!overflow) {
            if (positive) {
                out = {Number::Kind::U64, sig, 0, 0};
            } else if (sig == 0) {
                out = {Number::Kind::F64, 0, 0, -0.0};
            } else if (sig <= (std::uint64_t{1} << 63)) {
                out = {Number::Kind::I64, 0, static_cast<std::int64_t>(0 - sig), 0};
            } else {
                out = {Number::Kind::F64, 0, 0, -static_cast<double>(sig)};
            }
            return true;
        }
    }
    double d = c_strtod(lexeme);
    if (std::isinf(d)) return syntax(Code::NumberOutOfRange, false);
    out = {Number::Kind::F64, 0, 0, d};
    return true;
}

bool TextReader::skip_integer() {
    if (i_ >= s_.size()) return syntax(Code::InvalidNumber, false);
    char c = s_[i_++];
    if (c == '0') {
        if (is_digit(peek())) return syntax(Code::InvalidNumber, true);
    } else if (c >= '1' && c <= '9') {
        while (is_digit(peek()))
            ++i_;
    } else {
        return syntax(Code::InvalidNumber, false);
    }
    if (peek() == '.') {
        ++i_;
        bool any = false;
        while (is_digit(peek())) {
            ++i_;
            any = true;
        }
        if (!any) return syntax(Code::InvalidNumber, true);
    }
    if (peek() == 'e' || peek() == 'E') {
        ++i_;
        if (peek() == '+' || peek() == '-') ++i_;
        if (i_ >= s_.size() || !is_digit(static_cast<unsigned char>(s_[i_++])))
            return syntax(Code::InvalidNumber, false);
        while (is_digit(peek()))
            ++i_;
    }
    return true;
}

// ---------------------------------------------------------------- strings

bool TextReader::hex4(std::uint16_t& out) {
    if (i_ + 4 > s_.size()) {
        i_ = s_.size();
        return syntax(Code::EofString, false);
    }
    int v = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
        int h = hex::value(s_[i_ + static_cast<size_t>(k)]);
        ok = ok && h >= 0;
        v = v * 16 + (h < 0 ? 0 : h);
    }
    i_ += 4;
    if (!ok) return syntax(Code::InvalidEscape, false);
    out = static_cast<std::uint16_t>(v);
    return true;
}

// After a backslash. Strict mode builds the text and insists on paired surrogates.
bool TextReader::escape(std::string& out) {
    if (i_ >= s_.size()) return syntax(Code::EofString, false);
    char c = s_[i_++];
    switch (c) {
    case '"':
        out.push_back('"');
        return true;
    case '\\':
        out.push_back('\\');
        return true;
    case '/':
        out.push_back('/');
        return true;
    case 'b':
        out.push_back('\b');
        return true;
    case 'f':
        out.push_back('\f');
        return true;
    case 'n':
        out.push_back('\n');
        return true;
    case 'r':
        out.push_back('\r');
        return true;
    case 't':
        out.push_back('\t');
        return true;
    case 'u':
        break;
    default:
        return syntax(Code::InvalidEscape, false);
    }
    std::uint16_t n = 0;
    if (!hex4(n)) return false;
    if (n >= 0xDC00 && n <= 0xDFFF) return syntax(Code::LoneLeadingSurrogate, false);
    if (n < 0xD800 || n > 0xDBFF) {
        text::append_utf8(out, n);
        return true;
    }
    for (char want : {'\\', 'u'}) {
        if (i_ >= s_.size()) return syntax(Code::EofString, false);
        if (s_[i_++] != want) return syntax(Code::UnexpectedEndOfHexEscape, false);
    }
    std::uint16_t n2 = 0;
    if (!hex4(n2)) return false;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return syntax(Code::LoneLeadingSurrogate, false);
    text::append_utf8(out, ((static_cast<std::uint32_t>(n - 0xD800) << 10) | static_cast<std::uint32_t>(n2 - 0xDC00)) +
                               0x10000);
    return true;
}

// After the opening quote. A skipped string is checked for syntax only.
bool TextReader::parse_str(std::string& out, bool strict) {
    out.clear();
    size_t start = i_;
    for (;;) {
        while (i_ < s_.size()) {
            auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++i_;
        }
        if (i_ == s_.size()) return syntax(Code::EofString, false);
        char c = s_[i_];
        if (c == '"') {
            if (strict) out.append(s_.substr(start, i_ - start));
            ++i_;
            break;
        }
        if (c == '\\') {
            if (strict) out.append(s_.substr(start, i_ - start));
            ++i_;
            if (strict) {
                if (!escape(out)) return false;
            } else {
                if (i_ >= s_.size()) return syntax(Code::EofString, false);
                char e = s_[i_++];
                if (e == 'u') {
                    std::uint16_t ignored;
                    if (!hex4(ignored)) return false;
                } else if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                    return syntax(Code::InvalidEscape, false);
                }
            }
            start = i_;
            continue;
        }
        ++i_;
        return syntax(Code::ControlChar, false);
    }
    if (strict && !text::is_valid_utf8(out)) return syntax(Code::InvalidUnicode, false);
    return true;
}

// ---------------------------------------------------------------- values

bool TextReader::invalid_type(std::string_view expecting) {
    int c = peek();
    std::string found;
    switch (c) {
    case 'n':
        ++i_;
        if (!ident("ull")) return false;
        found = "null";
        break;
    case 't':
        ++i_;
        if (!ident("rue")) return false;
        found = "boolean `true`";
        break;
    case 'f':
        ++i_;
        if (!ident("alse")) return false;
        found = "boolean `false`";
        break;
    case '-': {
        ++i_;
        Number n;
        if (!parse_number(false, n)) return false;
        found = describe(n);
        break;
    }
    case '"': {
        ++i_;
        std::string s;
        if (!parse_str(s, true)) return false;
        found = describe_string(s);
        break;
    }
    case '[':
        found = "sequence";
        break;
    case '{':
        found = "map";
        break;
    default:
        if (is_digit(c)) {
            Number n;
            if (!parse_number(true, n)) return false;
            found = describe(n);
            break;
        }
        return syntax(Code::ExpectedValue, true);
    }
    return fail(fmt::format("invalid type: {}, expected {}", found, expecting));
}

bool TextReader::string(std::string& out, std::string_view expecting) {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c < 0) return syntax(Code::EofValue, true);
    if (c != '"') return invalid_type(expecting);
    ++i_;
    return parse_str(out, true);
}

bool TextReader::boolean(bool& out) {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c < 0) return syntax(Code::EofValue, true);
    if (c == 't') {
        ++i_;
        out = true;
        return ident("rue");
    }
    if (c == 'f') {
        ++i_;
        out = false;
        return ident("alse");
    }
    return invalid_type("a boolean");
}

bool TextReader::number(Number& out, std::string_view expecting) {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c < 0) return syntax(Code::EofValue, true);
    if (c == '-') {
        ++i_;
        return parse_number(false, out);
    }
    if (is_digit(c)) return parse_number(true, out);
    return invalid_type(expecting);
}

bool TextReader::null_or(bool& was_null) {
    if (pending_colon_ && !colon()) return false;
    was_null = ws() == 'n';
    if (!was_null) return true;
    ++i_;
    return ident("ull");
}

bool TextReader::unit() {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c < 0) return syntax(Code::EofValue, true);
    if (c != 'n') return invalid_type("unit");
    ++i_;
    return ident("ull");
}

bool TextReader::value(Json& out) {
    if (pending_colon_ && !colon()) return false;
    return value_at(out);
}

bool TextReader::value_at(Json& out) {
    int c = ws();
    switch (c) {
    case -1:
        return syntax(Code::EofValue, true);
    case 'n':
        ++i_;
        out = nullptr;
        return ident("ull");
    case 't':
        ++i_;
        out = true;
        return ident("rue");
    case 'f':
        ++i_;
        out = false;
        return ident("alse");
    case '"': {
        ++i_;
        std::string s;
        if (!parse_str(s, true)) return false;
        out = std::move(s);
        return true;
    }
    case '[': {
        if (!open_container('[', "a sequence")) return false;
        out = Json::array();
        for (;;) {
            bool more = false;
            if (!next_element(more)) return false;
            if (!more) break;
            if (!value_at(out.get_ref<Json::array_t&>().emplace_back())) return false;
        }
        return close_seq();
    }
    case '{': {
        if (!open_container('{', "a map")) return false;
        std::map<std::string, Json> entries; // sorted; a repeated key keeps its later value
        std::string key;
        for (;;) {
            bool more = false;
            if (!next_key(key, more)) return false;
            if (!more) break;
            Json v;
            if (!colon() || !value_at(v)) return false;
            entries.insert_or_assign(key, std::move(v));
        }
        if (!close_map()) return false;
        out = Json::object();
        auto& o = out.get_ref<Json::object_t&>();
        for (auto& [k, v] : entries)
            o.emplace_back(k, std::move(v));
        return true;
    }
    default:
        if (c == '-' || is_digit(c)) {
            Number n;
            if (c == '-') ++i_;
            if (!parse_number(c != '-', n)) return false;
            switch (n.kind) {
            case Number::Kind::U64:
                out = n.u;
                break;
            case Number::Kind::I64:
                out = n.i;
                break;
            case Number::Kind::F64:
                out = n.f;
                break;
            }
            return true;
        }
        return syntax(Code::ExpectedValue, true);
    }
}

// Skips one value of any kind. Nesting counts against the limit like any other value.
bool TextReader::skip() {
    if (pending_colon_ && !colon()) return false;
    std::vector<char> frames;
    for (;;) {
        int c = ws();
        bool opened = false;
        switch (c) {
        case -1:
            return syntax(Code::EofValue, true);
        case 'n':
            ++i_;
            if (!ident("ull")) return false;
            break;
        case 't':
            ++i_;
            if (!ident("rue")) return false;
            break;
        case 'f':
            ++i_;
            if (!ident("alse")) return false;
            break;
        case '-':
            ++i_;
            if (!skip_integer()) return false;
            break;
        case '"': {
            ++i_;
            std::string ignored;
            if (!parse_str(ignored, false)) return false;
            break;
        }
        case '[':
        case '{':
            if (!enter()) return false;
            ++i_;
            frames.push_back(static_cast<char>(c));
            opened = true;
            break;
        default:
            if (is_digit(c)) {
                if (!skip_integer()) return false;
                break;
            }
            return syntax(Code::ExpectedValue, true);
        }
        if (frames.empty()) return true;

        // After a value or an opening bracket: close what ends here, then find the next value.
        bool accept_comma = !opened;
        for (;;) {
            char frame = frames.back();
            c = ws();
            if (c == ',' && accept_comma) {
                ++i_;
                break;
            }
            if ((c == ']' && frame == '[') || (c == '}' && frame == '{')) {
                ++i_;
                leave();
                frames.pop_back();
                if (frames.empty()) return true;
                accept_comma = true;
                continue;
            }
            if (c < 0) return syntax(frame == '[' ? Code::EofList : Code::EofObject, true);
            if (accept_comma)
                return syntax(frame == '[' ? Code::ExpectedListCommaOrEnd : Code::ExpectedObjectCommaOrEnd, true);
            break;
        }
        if (frames.back() == '{') {
            c = ws();
            if (c != '"') return syntax(c < 0 ? Code::EofObject : Code::KeyMustBeString, true);
            ++i_;
            std::string ignored;
            if (!parse_str(ignored, false)) return false;
            c = ws();
            if (c != ':') return syntax(c < 0 ? Code::EofObject : Code::ExpectedColon, true);
            ++i_;
        }
    }
}

// ---------------------------------------------------------------- containers

bool TextReader::open_container(char open, std::string_view expecting) {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c < 0) return syntax(Code::EofValue, true);
    if (c != open) return invalid_type(expecting);
    if (!enter()) return false;
    ++i_;
    first_.push_back(true);
    return true;
}

bool TextReader::open_struct(std::string_view expecting, Form& form) {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c < 0) return syntax(Code::EofValue, true);
    if (c != '[' && c != '{') return invalid_type(expecting);
    form = c == '[' ? Form::Array : Form::Object;
    if (!enter()) return false;
    ++i_;
    first_.push_back(true);
    return true;
}

bool TextReader::open_seq() { return open_container('[', "a sequence"); }
bool TextReader::open_map() { return open_container('{', "a map"); }

bool TextReader::next_element(bool& more) {
    int c = ws();
    more = false;
    if (c == ']') return true;
    if (c == ',' && !first_.back()) {
        ++i_;
        c = ws();
    } else if (c < 0) {
        return syntax(Code::EofList, true);
    } else if (first_.back()) {
        first_.back() = false;
    } else {
        return syntax(Code::ExpectedListCommaOrEnd, true);
    }
    if (c == ']') return syntax(Code::TrailingComma, true);
    if (c < 0) return syntax(Code::EofValue, true);
    more = true;
    return true;
}

bool TextReader::next_key(std::string& key, bool& more) {
    int c = ws();
    more = false;
    if (c == '}') return true;
    if (c == ',' && !first_.back()) {
        ++i_;
        c = ws();
    } else if (c < 0) {
        return syntax(Code::EofObject, true);
    } else if (first_.back()) {
        first_.back() = false;
    } else {
        return syntax(Code::ExpectedObjectCommaOrEnd, true);
    }
    if (c == '"') {
        ++i_;
        if (!parse_str(key, true)) return false;
        pending_colon_ = true;
        more = true;
        return true;
    }
    if (c == '}') return syntax(Code::TrailingComma, true);
    if (c < 0) return syntax(Code::EofValue, true);
    return syntax(Code::KeyMustBeString, true);
}

bool TextReader::close_seq() {
    int c = ws();
    if (c == ']') {
        ++i_;
        leave();
        first_.pop_back();
        return true;
    }
    if (c == ',') {
        ++i_;
        return syntax(ws() == ']' ? Code::TrailingComma : Code::TrailingCharacters, true);
    }
    return syntax(c < 0 ? Code::EofList : Code::TrailingCharacters, true);
}

bool TextReader::close_map() {
    int c = ws();
    if (c == '}') {
        ++i_;
        leave();
        first_.pop_back();
        return true;
    }
    if (c == ',') return syntax(Code::TrailingComma, true);
    return syntax(c < 0 ? Code::EofObject : Code::TrailingCharacters, true);
}

bool TextReader::open_enum(std::string& variant, bool& has_payload) {
    if (pending_colon_ && !colon()) return false;
    int c = ws();
    if (c == '"') {
        ++i_;
        has_payload = false;
        return parse_str(variant, true);
    }
    if (c == '{') {
        if (!enter()) return false;
        ++i_;
        has_payload = true;
        c = ws();
        if (c < 0) return syntax(Code::EofValue, true);
        if (c != '"') return invalid_type("variant identifier");
        ++i_;
        return parse_str(variant, true);
    }
    return syntax(c < 0 ? Code::EofValue : Code::ExpectedValue, true);
}

bool TextReader::enum_payload() { return colon(); }

bool TextReader::close_enum() {
    int c = ws();
    if (c == '}') {
        ++i_;
        leave();
        return true;
    }
    return syntax(c < 0 ? Code::EofObject : Code::ExpectedValue, false);
}

bool TextReader::end() {
    if (ws() >= 0) return syntax(Code::TrailingCharacters, true);
    return true;
}

} // namespace orv::codec
