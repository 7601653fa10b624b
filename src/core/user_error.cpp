#include "core/user_error.hpp"

#include <array>
#include <cstdlib>

#include "core/regex.hpp"
#include "core/text.hpp"

namespace orv {
namespace {

const std::array<Regex, 6>& patterns() {
    static const std::array<Regex, 6> p = [] {
        auto make = [](std::string_view s) {
            auto r = Regex::compile(s);
            if (!r) std::abort(); // fixed patterns: a failure here is a fault of the program
            return std::move(*r);
        };
        return std::array<Regex, 6>{
            make(R"((?i)\b(?:https?|file|ftp)://[^\s)\]>]+)"),
            make(R"((?i)/api/v\d+/[^\s)\]>]+)"),
            make(R"((?i)\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{11,12}\b)"),
            make(R"((?i)\b[0-9a-f]{32,}\b)"),
            make(R"((?i)\bfor url\s*\([^)]*\))"),
            make(R"((?i)\berror sending request for url\b)"),
        };
    }();
    return p;
}

} // namespace

std::string redact_user_error(std::string_view text) {
    // The patterns do not match in invalid UTF-8 at all, so such text would pass unredacted.
    std::string s = text::from_utf8_lossy(text);
    for (const auto& re : patterns())
        s = re.replace_all(s, "");
    std::string joined = text::join_words(s);
    std::string_view v(joined);
    auto is_end = [](char c) { return c == ':' || c == '-' || c == ',' || c == '(' || c == ')'; };
    while (!v.empty() && is_end(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && is_end(v.back()))
        v.remove_suffix(1);
    v = text::trim_unicode_ws(v);
    if (v.size() < 8 || v.find("://") != std::string_view::npos || v.find("/api/") != std::string_view::npos)
        return std::string(kUserErrorFallback);
    return std::string(v);
}

std::string user_error_string(const AppError& e) { return redact_user_error(e.display()); }

} // namespace orv
