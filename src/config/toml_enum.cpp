#include "config/toml_enum.hpp"

#include <fmt/format.h>
#include <toml++/toml.h>

namespace orv::config {
namespace {

struct EnumFailure {
    std::string message;
    ::toml::source_position at;
};

std::string kind_name(const ::toml::node& n) {
    switch (n.type()) {
    case ::toml::node_type::string:
        return "string";
    case ::toml::node_type::integer:
        return "integer";
    case ::toml::node_type::floating_point:
        return "float";
    case ::toml::node_type::boolean:
        return "boolean";
    case ::toml::node_type::date:
    case ::toml::node_type::time:
    case ::toml::node_type::date_time:
        return "datetime";
    case ::toml::node_type::array:
        return "array";
    case ::toml::node_type::table:
        return "table";
    case ::toml::node_type::none:
        break;
    }
    return "value";
}

bool before(const ::toml::source_position& a, const ::toml::source_position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The variant's name, or why the value is no enumeration value.
tl::expected<std::string, EnumFailure> read_enum(const ::toml::node& n, const codec::EnumDesc& d) {
    auto named = [&](std::string name, const ::toml::node& where) -> tl::expected<std::string, EnumFailure> {
        if (d.find(name) < 0)
            return tl::unexpected(EnumFailure{codec::unknown_variant(name, d.names), where.source().begin});
        return name;
    };
    if (const auto* s = n.as_string()) return named(s->get(), n);
    const auto* t = n.as_table();
    if (!t) return tl::unexpected(EnumFailure{"wanted string or table", n.source().begin});
    if (t->is_inline() && t->empty())
        return tl::unexpected(EnumFailure{"wanted exactly 1 element, found 0 elements", n.source().begin});
    if (t->is_inline() && t->size() > 1)
        return tl::unexpected(EnumFailure{"wanted exactly 1 element, more than 1 element", n.source().begin});
    if (t->empty())
        return tl::unexpected(EnumFailure{"expected table with exactly 1 entry, found empty table", n.source().begin});
    // A header table may hold more entries; the first one written counts.
    const ::toml::key* key = nullptr;
    const ::toml::node* value = nullptr;
    for (auto&& [k, v] : *t)
        if (!value || before(v.source().begin, value->source().begin)) {
            key = &k;
            value = &v;
        }
    auto name = named(std::string(key->str()), *value);
    if (!name) return name;
    if (const auto* inner = value->as_table()) {
        if (!inner->empty()) return tl::unexpected(EnumFailure{"expected empty table", value->source().begin});
    } else if (const auto* arr = value->as_array()) {
        if (!arr->empty())
            return tl::unexpected(
                EnumFailure{arr->is_array_of_tables() ? "expected empty array" : "expected table, found array",
                            value->source().begin});
    } else {
        return tl::unexpected(EnumFailure{"expected table, found " + kind_name(*value), value->source().begin});
    }
    return name;
}

// Follows `steps` from the node and its value-tree twin; places that are not there are left
// to the record decoder, which reports them in its own words.
std::optional<EnumFailure> visit(const ::toml::node& n, Json& j, std::span<const TomlStep> steps,
                                 const codec::EnumDesc& d) {
    if (steps.empty()) {
        auto name = read_enum(n, d);
        if (!name) return name.error();
        j = *name;
        return std::nullopt;
    }
    const TomlStep& step = steps.front();
    if (step.each) {
        const auto* arr = n.as_array();
        if (!arr || !j.is_array()) return std::nullopt;
        for (std::size_t i = 0; i < arr->size() && i < j.size(); ++i)
            if (auto f = visit(*arr->get(i), j[i], steps.subspan(1), d)) return f;
        return std::nullopt;
    }
    if (const auto* t = n.as_table()) {
        const auto* child = t->get(step.key);
        if (!child || !j.is_object() || !j.contains(step.key)) return std::nullopt;
        return visit(*child, j[step.key], steps.subspan(1), d);
    }
    if (const auto* arr = n.as_array(); arr && step.position && j.is_array()) {
        if (*step.position >= arr->size() || *step.position >= j.size()) return std::nullopt;
        return visit(*arr->get(*step.position), j[*step.position], steps.subspan(1), d);
    }
    return std::nullopt;
}

} // namespace

Result<Json> toml_parse_with_enums(std::string_view text, std::span<const TomlEnumSite> sites) {
    auto doc = ORV_TRY(toml::parse(text));
    if (sites.empty()) return doc;
    ::toml::table tbl;
    try {
        tbl = ::toml::parse(text);
    } catch (const ::toml::parse_error& e) {
        // toml::parse accepted the same text a moment ago.
        return fail(AppError::toml_de(std::string(e.description())));
    }
    for (const auto& site : sites)
        if (auto f = visit(tbl, doc, site.path, *site.names))
            return fail(
                AppError::toml_de(fmt::format("{} at line {} column {}", f->message, f->at.line, f->at.column)));
    return doc;
}

} // namespace orv::config
