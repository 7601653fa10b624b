#include "core/codec.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/text.hpp"

namespace orv::codec {

// ---------------------------------------------------------------- texts

std::string DecodeError::text() const {
    if (line == 0) return message;
    return fmt::format("{} at line {} column {}", message, line, column);
}

std::string DecodeError::detail() const { return path.empty() ? text() : path + ": " + text(); }

std::string describe(const Number& n) {
    switch (n.kind) {
    case Number::Kind::U64:
        return fmt::format("integer `{}`", n.u);
    case Number::Kind::I64:
        return fmt::format("integer `{}`", n.i);
    case Number::Kind::F64:
        if (std::isnan(n.f)) return "floating point `NaN`";
        if (std::isinf(n.f)) return n.f > 0 ? "floating point `inf`" : "floating point `-inf`";
        return fmt::format("floating point `{}`", json::format_f64(n.f));
    }
    return {};
}

std::string describe_string(std::string_view s) {
    std::string out = "string ";
    text::append_quoted(out, s, text::Quoting::Debug);
    return out;
}

std::string describe(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return "null";
    case Json::value_t::boolean:
        return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_unsigned:
        return describe(Number{Number::Kind::U64, v.get<std::uint64_t>(), 0, 0});
    case Json::value_t::number_integer: {
        auto i = v.get<std::int64_t>();
        if (i >= 0) return describe(Number{Number::Kind::U64, static_cast<std::uint64_t>(i), 0, 0});
        return describe(Number{Number::Kind::I64, 0, i, 0});
    }
    case Json::value_t::number_float:
        return describe(Number{Number::Kind::F64, 0, 0, v.get<double>()});
    case Json::value_t::string:
        return describe_string(v.get_ref<const std::string&>());
    case Json::value_t::array:
    case Json::value_t::binary:
        return "sequence";
    case Json::value_t::object:
        return "map";
    }
    return "null";
}

std::string one_of(const std::vector<std::string_view>& names) {
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

std::string unknown_variant(std::string_view given, const std::vector<std::string_view>& names) {
    if (names.empty()) return fmt::format("unknown variant `{}`, there are no variants", given);
    return fmt::format("unknown variant `{}`, expected {}", given, one_of(names));
}

namespace {
std::string unknown_field(std::string_view given, const RecordDesc& d) {
    if (d.fields.empty()) return fmt::format("unknown field `{}`, there are no fields", given);
    std::vector<std::string_view> names;
    for (const auto& f : d.fields)
        names.push_back(f.key);
    return fmt::format("unknown field `{}`, expected {}", given, one_of(names));
}
} // namespace

// ---------------------------------------------------------------- reader base

bool Reader::fail(std::string message) {
    size_t line = 0, column = 0;
    position(line, column);
    return fail_at(std::move(message), ErrorClass::Data, line, column);
}

bool Reader::fail_at(std::string message, ErrorClass cls, size_t line, size_t column) {
    if (failed_) return false;
    failed_ = true;
    err_.message = std::move(message);
    err_.cls = cls;
    err_.line = line;
    err_.column = column;
    err_.path = path_text();
    return false;
}

std::string Reader::path_text() const {
    std::string out;
    for (const auto& s : path_) {
        if (s.is_key) {
            if (!out.empty()) out.push_back('.');
            out += s.key;
        } else {
            out += fmt::format("[{}]", s.index);
        }
    }
    return out;
}

// ---------------------------------------------------------------- scalars

bool decode_integer(Reader& r, bool is_signed, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::uint64_t& u, std::int64_t& i) {
    Number n;
    if (!r.number(n, name)) return false;
    switch (n.kind) {
    case Number::Kind::U64:
        if (n.u > max) return r.fail(fmt::format("invalid value: integer `{}`, expected {}", n.u, name));
        u = n.u;
        i = static_cast<std::int64_t>(n.u);
        return true;
    case Number::Kind::I64:
        if (!is_signed || n.i < min) return r.fail(fmt::format("invalid value: integer `{}`, expected {}", n.i, name));
        i = n.i;
        u = static_cast<std::uint64_t>(n.i);
        return true;
    case Number::Kind::F64:
        return r.fail(fmt::format("invalid type: {}, expected {}", describe(n), name));
    }
    return false;
}

bool decode_float(Reader& r, std::string_view name, double& out) {
    Number n;
    if (!r.number(n, name)) return false;
    switch (n.kind) {
    case Number::Kind::U64:
        out = static_cast<double>(n.u);
        break;
    case Number::Kind::I64:
        out = static_cast<double>(n.i);
        break;
    case Number::Kind::F64:
        out = n.f;
        break;
    }
    return true;
}

void Codec<double>::encode(double v, Json& out) {
    if (std::isfinite(v))
        out = v;
    else
        out = nullptr;
}

void Codec<float>::encode(float v, Json& out) {
    if (std::isfinite(v))
        out = json::widen_f32(v);
    else
        out = nullptr;
}

// ---------------------------------------------------------------- records

void detail::finish(RecordDesc& d) {
    d.expecting = fmt::format("struct {}", d.name);
    d.expecting_array =
        fmt::format("struct {} with {} element{}", d.name, d.fields.size(), d.fields.size() == 1 ? "" : "s");
}

int RecordDesc::find(std::string_view key) const {
    for (size_t k = 0; k < fields.size(); ++k)
        if (fields[k].key == key || (!fields[k].alias.empty() && fields[k].alias == key)) return static_cast<int>(k);
    return -1;
}

namespace {
bool leaves_off(Presence p) { return p == Presence::Defaulted || p == Presence::OptionalDefaulted; }
} // namespace

bool decode_record(Reader& r, const RecordDesc& d, void* obj) {
    Reader::Form form;
    if (!r.open_struct(d.expecting, form)) return false;

    if (form == Reader::Form::Array) {
        size_t given = 0;
        bool ended = false;
        for (size_t k = 0; k < d.fields.size(); ++k) {
            const auto& f = d.fields[k];
            if (!ended) {
                bool more = false;
                if (!r.next_element(more)) return false;
                ended = !more;
            }
            if (ended) {
                if (leaves_off(f.presence)) continue;
                if (!r.close_seq()) return false;
                return r.fail(fmt::format("invalid length {}, expected {}", given, d.expecting_array));
            }
            r.push_index(k);
            if (!f.member.decode(r, obj)) return false;
            r.pop();
            ++given;
        }
        return r.close_seq();
    }

    std::vector<bool> seen(d.fields.size(), false);
    std::string key;
    for (;;) {
        bool more = false;
        if (!r.next_key(key, more)) return false;
        if (!more) break;
        int k = d.find(key);
        if (k < 0) {
            if (d.deny_unknown) return r.fail(unknown_field(key, d));
            if (!r.begin_value()) return false;
            r.push_key(key);
            if (!r.skip()) return false;
            r.pop();
            continue;
        }
        const auto& f = d.fields[static_cast<size_t>(k)];
        if (seen[static_cast<size_t>(k)]) return r.fail(fmt::format("duplicate field `{}`", f.key));
        seen[static_cast<size_t>(k)] = true;
        if (!r.begin_value()) return false;
        r.push_key(key);
        if (!f.member.decode(r, obj)) return false;
        r.pop();
    }
    if (!r.close_map()) return false;
    for (size_t k = 0; k < d.fields.size(); ++k)
        if (!seen[k] && d.fields[k].presence == Presence::Required)
            return r.fail(fmt::format("missing field `{}`", d.fields[k].key));
    return true;
}

void encode_fields(const RecordDesc& d, const void* obj, Json& out) {
    auto& o = out.get_ref<Json::object_t&>();
    for (const auto& f : d.fields) {
        if (f.skip_if_none && f.ops->is_none(f.member(obj))) continue;
        if (f.skip_if_empty && (f.ops->is_none(f.member(obj)) || f.ops->is_empty(f.member(obj)))) continue;
        f.member.encode(obj, o.emplace_back(std::string(f.key), Json()).second);
    }
}

void encode_record(const RecordDesc& d, const void* obj, Json& out) {
    out = Json::object();
    encode_fields(d, obj, out);
}

// ---------------------------------------------------------------- enumerations

int EnumDesc::find(std::string_view n) const {
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == n) return static_cast<int>(k);
    return -1;
}

int EnumDesc::find_value(std::int64_t v) const {
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k] == v) return static_cast<int>(k);
    return -1;
}

bool decode_enum(Reader& r, const EnumDesc& d, std::int64_t& out) {
    std::string name;
    bool payload = false;
    if (!r.open_enum(name, payload)) return false;
    int k = d.find(name);
    if (k < 0) return r.fail(unknown_variant(name, d.names));
    if (payload && (!r.enum_payload() || !r.unit() || !r.close_enum())) return false;
    out = d.values[static_cast<size_t>(k)];
    return true;
}

std::vector<std::string_view> VariantDesc::names() const {
    std::vector<std::string_view> out;
    for (const auto& a : alts)
        out.push_back(a.name);
    return out;
}

namespace {

int find_alt(const VariantDesc& d, std::string_view name) {
    for (size_t k = 0; k < d.alts.size(); ++k)
        if (d.alts[k].name == name) return static_cast<int>(k);
    return -1;
}

// Decodes one alternative from a buffered value; the outer reader reports the failure.
bool decode_alt_from(Reader& outer, const VariantAlt& a, void* obj, const Json& v) {
    ValueReader sub(v);
    if (a.ops->decode(sub, a.emplace(obj))) return true;
    return outer.fail(sub.error().message);
}

bool decode_tagged(Reader& r, const VariantDesc& d, void* obj, const Json& v) {
    if (!v.is_object()) {
        auto what = d.tagging == Tagging::Internal ? "internally tagged enum " : "adjacently tagged enum ";
        return r.fail(fmt::format("invalid type: {}, expected {}{}", describe(v), what, d.name));
    }
    auto tag_it = v.find(std::string(d.tag));
    if (tag_it == v.end()) return r.fail(fmt::format("missing field `{}`", d.tag));
    if (!tag_it->is_string())
        return r.fail(fmt::format("invalid type: {}, expected variant identifier", describe(*tag_it)));
    const auto& name = tag_it->get_ref<const std::string&>();
    int k = find_alt(d, name);
    if (k < 0) return r.fail(unknown_variant(name, d.names()));
    const auto& a = d.alts[static_cast<size_t>(k)];

    if (d.tagging == Tagging::Internal) {
        if (a.is_unit) {
            a.emplace(obj);
            return true;
        }
        Json rest = Json::object();
        for (const auto& [key, val] : v.items())
            if (key != d.tag) rest[key] = val;
        return decode_alt_from(r, a, obj, rest);
    }

    auto content_it = v.find(std::string(d.content));
    if (content_it == v.end()) {
        if (a.is_unit) {
            a.emplace(obj);
            return true;
        }
        return r.fail(fmt::format("missing field `{}`", d.content));
    }
    return decode_alt_from(r, a, obj, *content_it);
}

} // namespace

bool decode_variant(Reader& r, const VariantDesc& d, void* obj) {
    if (d.tagging == Tagging::External) {
        std::string name;
        bool payload = false;
        if (!r.open_enum(name, payload)) return false;
        int k = find_alt(d, name);
        if (k < 0) return r.fail(unknown_variant(name, d.names()));
        const auto& a = d.alts[static_cast<size_t>(k)];
        if (!payload) {
            if (!a.is_unit) return r.fail("invalid type: unit variant, expected newtype variant");
            a.emplace(obj);
            return true;
        }
        if (!r.enum_payload()) return false;
        if (!a.ops->decode(r, a.emplace(obj))) return false;
        return r.close_enum();
    }

    Json v;
    if (!r.value(v)) return false;
    if (d.tagging != Tagging::Untagged) return decode_tagged(r, d, obj, v);
    for (const auto& a : d.alts) {
        ValueReader sub(v);
        if (a.ops->decode(sub, a.emplace(obj))) return true;
    }
    return r.fail(fmt::format("data did not match any variant of untagged enum {}", d.name));
}

void encode_variant(const VariantDesc& d, const void* obj, Json& out) {
    const auto& a = d.alts[d.index(obj)];
    const void* payload = a.get(obj);
    switch (d.tagging) {
    case Tagging::External:
        if (a.is_unit) {
            out = std::string(a.name);
        } else {
            out = Json::object();
            a.ops->encode(payload, out.get_ref<Json::object_t&>().emplace_back(std::string(a.name), Json()).second);
        }
        return;
    case Tagging::Internal:
        out = Json::object();
        out.get_ref<Json::object_t&>().emplace_back(std::string(d.tag), std::string(a.name));
        if (a.record) encode_fields(*a.record, payload, out);
        return;
    case Tagging::Adjacent:
        out = Json::object();
        out.get_ref<Json::object_t&>().emplace_back(std::string(d.tag), std::string(a.name));
        if (!a.is_unit)
            a.ops->encode(payload, out.get_ref<Json::object_t&>().emplace_back(std::string(d.content), Json()).second);
        return;
    case Tagging::Untagged:
        a.ops->encode(payload, out);
        return;
    }
}

// ---------------------------------------------------------------- entry points

Decoded<Json> parse(std::string_view text) {
    Json out;
    TextReader r(text);
    if (!r.value(out) || !r.end()) return tl::unexpected(r.error());
    return out;
}

} // namespace orv::codec
