#include "core/json.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orv::json {
namespace {

void write_string(std::string_view raw, std::string& out) {
    // Text values are valid UTF-8 by construction; a stray invalid one is mended, never written.
    if (text::is_valid_utf8(raw))
        text::append_quoted(out, raw, text::Quoting::Json);
    else
        text::append_quoted(out, text::from_utf8_lossy(raw), text::Quoting::Json);
}

void newline(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void write_value(const Json& v, std::string& out, bool pretty, int depth) {
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_unsigned: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v.get<std::uint64_t>());
        out.append(buf, r.ptr);
        break;
    }
    case Json::value_t::number_integer: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v.get<std::int64_t>());
        out.append(buf, r.ptr);
        break;
    }
    case Json::value_t::number_float: {
        double d = v.get<double>();
        if (std::isfinite(d))
            out += format_f64(d);
        else
            out += "null";
        break;
    }
    case Json::value_t::string:
        write_string(v.get_ref<const std::string&>(), out);
        break;
    case Json::value_t::binary:
        out += "null";
        break;
    case Json::value_t::array: {
        const auto& a = v.get_ref<const Json::array_t&>();
        out.push_back('[');
        if (a.empty()) {
            out.push_back(']');
            break;
        }
        bool first = true;
        for (const auto& e : a) {
            if (!first) out.push_back(',');
            first = false;
            if (pretty) newline(out, depth + 1);
            write_value(e, out, pretty, depth + 1);
        }
        if (pretty) newline(out, depth);
        out.push_back(']');
        break;
    }
    case Json::value_t::object: {
        const auto& o = v.get_ref<const Json::object_t&>();
        out.push_back('{');
        if (o.empty()) {
            out.push_back('}');
            break;
        }
        bool first = true;
        for (const auto& [k, e] : o) {
            if (!first) out.push_back(',');
            first = false;
            if (pretty) newline(out, depth + 1);
            write_string(k, out);
            out += pretty ? ": " : ":";
            write_value(e, out, pretty, depth + 1);
        }
        if (pretty) newline(out, depth);
        out.push_back('}');
        break;
    }
    }
}

} // namespace

void write(const Json& v, std::string& out, bool pretty) { write_value(v, out, pretty, 0); }

std::string to_text(const Json& v) {
    std::string out;
    write_value(v, out, false, 0);
    return out;
}

std::string to_pretty(const Json& v) {
    std::string out;
    write_value(v, out, true, 0);
    return out;
}

std::string format_f64(double v) {
    if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
    // Shortest round-trip digits, then laid out by the decimal exponent.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    auto e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());
    int length = static_cast<int>(digits.size());
    int kk = exp10 + 1; // 10^(kk-1) <= |v| < 10^kk
    int k = kk - length;
    if (0 <= k && kk <= 16) {
        out += digits;
        out.append(static_cast<size_t>(k), '0');
        out += ".0";
    } else if (0 < kk && kk <= 16) {
        out += digits.substr(0, static_cast<size_t>(kk));
        out.push_back('.');
        out += digits.substr(static_cast<size_t>(kk));
    } else if (-5 < kk && kk <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-kk), '0');
        out += digits;
    } else if (length == 1) {
        out += digits;
        out.push_back('e');
        out += std::to_string(kk - 1);
    } else {
        out.push_back(digits[0]);
        out.push_back('.');
        out += digits.substr(1);
        out.push_back('e');
        out += std::to_string(kk - 1);
    }
    return out;
}

double widen_f32(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

Json sorted(Json v) {
    if (v.is_object()) {
        auto& o = v.get_ref<Json::object_t&>();
        std::vector<std::pair<std::string, Json>> items;
        items.reserve(o.size());
        for (auto& [k, e] : o)
            items.emplace_back(k, sorted(std::move(e)));
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Json out = Json::object();
        auto& dst = out.get_ref<Json::object_t&>();
        for (auto& [k, e] : items)
            dst.emplace_back(std::move(k), std::move(e));
        return out;
    }
    if (v.is_array())
        for (auto& e : v)
            e = sorted(std::move(e));
    return v;
}

} // namespace orv::json
