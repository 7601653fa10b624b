#include "core/toml.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "core/text.hpp"

namespace orv::toml {
namespace {

// ---------------------------------------------------------------- reading

std::string date_text(const ::toml::date& d) { return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day); }

std::string time_text(const ::toml::time& t) {
    std::string s = fmt::format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second);
    if (t.nanosecond != 0) {
        auto frac = fmt::format("{:09}", t.nanosecond);
        frac.erase(frac.find_last_not_of('0') + 1);
        s += '.' + frac;
    }
    return s;
}

std::string offset_text(const ::toml::time_offset& o) {
    if (o.minutes == 0) return "Z";
    int m = o.minutes < 0 ? -o.minutes : o.minutes;
    return fmt::format("{}{:02}:{:02}", o.minutes < 0 ? '-' : '+', m / 60, m % 60);
}

Json to_json(const ::toml::node& n) {
    switch (n.type()) {
    case ::toml::node_type::table: {
        Json o = Json::object();
        for (auto&& [k, v] : *n.as_table())
            o[std::string(k.str())] = to_json(v);
        return o;
    }
    case ::toml::node_type::array: {
        Json a = Json::array();
        for (auto&& v : *n.as_array())
            a.push_back(to_json(v));
        return a;
    }
    case ::toml::node_type::string:
        return Json(n.as_string()->get());
    case ::toml::node_type::integer:
        return Json(static_cast<std::int64_t>(n.as_integer()->get()));
    case ::toml::node_type::floating_point:
        return Json(n.as_floating_point()->get());
    case ::toml::node_type::boolean:
        return Json(n.as_boolean()->get());
    case ::toml::node_type::date:
        return Json(date_text(n.as_date()->get()));
    case ::toml::node_type::time:
        return Json(time_text(n.as_time()->get()));
    case ::toml::node_type::date_time: {
        const auto& dt = n.as_date_time()->get();
        std::string s = date_text(dt.date) + 'T' + time_text(dt.time);
        if (dt.offset) s += offset_text(*dt.offset);
        return Json(std::move(s));
    }
    case ::toml::node_type::none:
        break;
    }
    return Json();
}

// ---------------------------------------------------------------- writing

bool is_bare_key(std::string_view k) {
    if (k.empty()) return false;
    for (unsigned char c : k)
        if (!(std::isalnum(c) && c < 0x80) && c != '-' && c != '_') return false;
    return true;
}

void write_basic_string(std::string_view s, std::string& out) { text::append_quoted(out, s, text::Quoting::Toml); }

void write_key(std::string_view k, std::string& out) {
    if (is_bare_key(k))
        out += k;
    else
        write_basic_string(k, out);
}

bool is_array_of_tables(const Json& v) {
    if (!v.is_array() || v.empty()) return false;
    for (const auto& e : v)
        if (!e.is_object()) return false;
    return true;
}

class Emitter {
public:
    explicit Emitter(const EmitOptions& o) : opt_(o) {}

    Result<void> root(const Json& t) {
        if (!t.is_object()) return fail(AppError::toml_ser("a TOML document must be a table"));
        return table(t, "", Kind::Root);
    }

    std::string take() { return std::move(out_); }

private:
    enum class Kind : std::uint8_t { Root, Table, ArrayElement };

    // Plain keys first, then the sub-tables and arrays of tables in declaration order. A table
    // that only holds tables needs no header of its own; an empty one keeps its header so that
    // it survives a round trip.
    Result<void> table(const Json& t, const std::string& path, Kind kind) {
        bool has_plain = false, has_nested = false;
        for (const auto& [k, v] : t.items()) {
            if (v.is_null()) continue;
            if (v.is_object() || is_array_of_tables(v))
                has_nested = true;
            else
                has_plain = true;
        }
        if (kind == Kind::ArrayElement)
            header("[[" + path + "]]");
        else if (kind == Kind::Table && (has_plain || !has_nested))
            header("[" + path + "]");
        for (const auto& [k, v] : t.items()) {
            if (v.is_null() || v.is_object() || is_array_of_tables(v)) continue;
            write_key(k, out_);
            out_ += " = ";
            ORV_TRY(value(v, opt_.pretty_arrays));
            out_ += '\n';
        }
        for (const auto& [k, v] : t.items()) {
            if (v.is_null()) continue;
            std::string sub = path;
            if (!sub.empty()) sub += '.';
            write_key(k, sub);
            if (v.is_object()) {
                ORV_TRY(table(v, sub, Kind::Table));
            } else if (is_array_of_tables(v)) {
                for (const auto& e : v)
                    ORV_TRY(table(e, sub, Kind::ArrayElement));
            }
        }
        return {};
    }

    void header(const std::string& h) {
        if (!out_.empty()) out_ += '\n';
        out_ += h;
        out_ += '\n';
    }

    Result<void> value(const Json& v, bool pretty) {
        switch (v.type()) {
        case Json::value_t::string:
            write_basic_string(v.get_ref<const std::string&>(), out_);
            return {};
        case Json::value_t::boolean:
            out_ += v.get<bool>() ? "true" : "false";
            return {};
        case Json::value_t::number_integer:
            out_ += std::to_string(v.get<std::int64_t>());
            return {};
        case Json::value_t::number_unsigned: {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return fail(AppError::toml_ser("out-of-range value for u64 type"));
            out_ += std::to_string(u);
            return {};
        }
        case Json::value_t::number_float: {
            double d = v.get<double>();
            if (std::isnan(d))
                out_ += std::signbit(d) ? "-nan" : "nan";
            else if (std::isinf(d))
                out_ += d < 0 ? "-inf" : "inf";
            else
                out_ += json::format_f64(d);
            return {};
        }
        case Json::value_t::array:
            return array(v, pretty);
        case Json::value_t::object:
            return inline_table(v);
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
        }
        return fail(AppError::toml_ser("unsupported None value"));
    }

    Result<void> array(const Json& a, bool pretty) {
        if (pretty && a.size() >= 2) {
            out_ += "[\n";
            for (const auto& e : a) {
                out_ += "    ";
                ORV_TRY(value(e, false));
                out_ += ",\n";
            }
            out_ += ']';
            return {};
        }
        out_ += '[';
        bool first = true;
        for (const auto& e : a) {
            if (!first) out_ += ", ";
            first = false;
            ORV_TRY(value(e, false));
        }
        out_ += ']';
        return {};
    }

    Result<void> inline_table(const Json& t) {
        out_ += '{';
        bool first = true;
        for (const auto& [k, v] : t.items()) {
            if (v.is_null()) continue;
            out_ += first ? " " : ", ";
            first = false;
            write_key(k, out_);
            out_ += " = ";
            ORV_TRY(value(v, false));
        }
        out_ += first ? "}" : " }";
        return {};
    }

    const EmitOptions& opt_;
    std::string out_;
};

} // namespace

Result<Json> parse(std::string_view text) {
    try {
        auto tbl = ::toml::parse(text);
        return json::sorted(to_json(tbl));
    } catch (const ::toml::parse_error& e) {
        const auto& at = e.source().begin;
        return fail(AppError::toml_de(fmt::format("{} at line {} column {}", e.description(), at.line, at.column)));
    }
}

Result<std::string> emit(const Json& table, const EmitOptions& options) {
    Emitter e(options);
    ORV_TRY(e.root(table));
    return e.take();
}

} // namespace orv::toml
