#include "repo/lib_helpers.hpp"

#include <limits>

#include "core/text.hpp"

namespace orv::repo {
namespace {

constexpr std::string_view kVersionLine = "version https://git-lfs.github.com/spec/v1";

// Decimal digits with an optional leading "+", within 64 bits.
std::optional<std::uint64_t> parse_u64(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

} // namespace

std::optional<LfsPointer> lfs_pointer_parse(std::string_view blob) {
    if (blob.size() < kVersionLine.size() || !text::starts_with(blob, kVersionLine) || !text::is_valid_utf8(blob))
        return std::nullopt;
    std::optional<std::string> oid;
    std::optional<std::uint64_t> size; // the last size line decides, valid or not
    for (auto line : text::split(blob, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (text::starts_with(line, "oid sha256:"))
            oid = std::string(text::trim_unicode_ws(line.substr(11)));
        else if (text::starts_with(line, "size "))
            size = parse_u64(text::trim_unicode_ws(line.substr(5)));
    }
    if (!oid || !size) return std::nullopt;
    return LfsPointer{std::move(*oid), *size};
}

} // namespace orv::repo
