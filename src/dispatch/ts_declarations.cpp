#include "dispatch/ts_declarations.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include <fmt/format.h>

namespace orv::dispatch {

using codec::Presence;
using codec::ShapeKind;
using codec::Tagging;
using codec::TypeOps;

namespace {

const void* desc_of(const codec::Shape& s) {
    if (s.record) return s.record;
    if (s.enumeration) return s.enumeration;
    return s.variant;
}

std::string_view type_name_of(const codec::Shape& s) {
    if (s.record) return s.record->type_name;
    if (s.enumeration) return s.enumeration->type_name;
    return s.variant->type_name;
}

bool named_kind(ShapeKind k) { return k == ShapeKind::Record || k == ShapeKind::Enum || k == ShapeKind::Variant; }

// "orv::git::LogEntry" -> {"git", "LogEntry"}; an anonymous namespace is skipped.
std::pair<std::string_view, std::string_view> split_name(std::string_view qualified) {
    auto last = qualified.rfind("::");
    if (last == std::string_view::npos) return {{}, qualified};
    std::string_view base = qualified.substr(last + 2);
    std::string_view scope = qualified.substr(0, last);
    for (;;) {
        auto prev = scope.rfind("::");
        std::string_view part = prev == std::string_view::npos ? scope : scope.substr(prev + 2);
        if (part != "{anonymous}" || prev == std::string_view::npos) return {part, base};
        scope = scope.substr(0, prev);
    }
}

std::string pascal(std::string_view s) {
    std::string out;
    bool up = true;
    for (char c : s) {
        if (c == '_') {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        up = false;
    }
    return out;
}

std::string quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

std::string key(std::string_view k) {
    bool plain = !k.empty() && !std::isdigit(static_cast<unsigned char>(k[0]));
    for (char c : k)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$');
    return plain ? std::string(k) : quoted(k);
}

// A type inside an array or beside `| null` keeps its own union together.
std::string grouped(std::string t) { return t.find(' ') == std::string::npos ? t : "(" + t + ")"; }

// `head a | b;` on one line where it fits, else one member a line.
std::string union_of(const std::string& head, const std::vector<std::string>& members) {
    std::string line = head;
    for (const auto& m : members)
        line += (&m == &members.front() ? " " : " | ") + m;
    if (line.size() <= 100) return line + ";\n";
    std::string out = head;
    for (const auto& m : members)
        out += "\n  | " + m;
    return out + ";\n";
}

// How a field appears: may the key be left off, may its value be null. What the back end
// writes and what it reads of the same field can differ.
struct Form {
    bool may_omit;
    bool nullable;
    bool operator==(const Form&) const = default;
};

Form written(const codec::FieldDesc& f) {
    bool skipped = (f.ops->optional && f.skip_if_none) || f.skip_if_empty;
    return {skipped, f.ops->optional && !skipped};
}

Form read(const codec::FieldDesc& f) {
    switch (f.presence) {
    case Presence::Required:
        return {false, false};
    case Presence::Defaulted:
        return {true, false};
    case Presence::Optional:
    case Presence::OptionalDefaulted:
        break;
    }
    return {true, true};
}

// The element of an optional, else the type itself.
const TypeOps& inner(const TypeOps& t) {
    auto s = t.shape();
    return s.kind == ShapeKind::Optional ? *s.element : t;
}

} // namespace

void TsDeclarations::collect(const TypeOps& t, Direction d) {
    auto s = t.shape();
    switch (s.kind) {
    case ShapeKind::Optional:
    case ShapeKind::Array:
    case ShapeKind::Map:
        collect(*s.element, d);
        return;
    case ShapeKind::Record:
    case ShapeKind::Enum:
    case ShapeKind::Variant: {
        Named& n = named_[desc_of(s)];
        n.desc = desc_of(s);
        n.kind = s.kind;
        n.type_name = type_name_of(s);
        bool& seen = d == Direction::Read ? n.read : n.write;
        if (seen) return;
        seen = true;
        if (s.record)
            for (const auto& f : s.record->fields)
                collect(*f.ops, d);
        if (s.variant)
            for (const auto& a : s.variant->alts)
                collect(*a.ops, d);
        return;
    }
    default:
        return;
    }
}

void TsDeclarations::add_type(const TypeOps& type, Direction d) { collect(type, d); }

void TsDeclarations::add_command(std::string_view name, const CommandShape& shape) {
    for (const auto& a : shape.args)
        collect(*a.type, Direction::Read);
    collect(*shape.answer, Direction::Write);
    commands_.push_back({std::string(name), shape, true});
}

void TsDeclarations::add_untyped_command(std::string_view name) {
    commands_.push_back({std::string(name), {{}, &codec::ops<Json>()}, false});
}

void TsDeclarations::assign_names() {
    std::map<std::string_view, std::vector<Named*>> by_base;
    for (auto& [desc, n] : named_)
        by_base[split_name(n.type_name).second].push_back(&n);
    for (auto& [base, group] : by_base) {
        std::sort(group.begin(), group.end(), [](auto* a, auto* b) { return a->type_name < b->type_name; });
        for (auto* n : group)
            n->name =
                group.size() == 1 ? std::string(base) : pascal(split_name(n->type_name).first) + std::string(base);
        // Still alike (one name in two anonymous namespaces of one area): numbered in name order.
        for (std::size_t i = 1; i < group.size(); ++i)
            if (group[i]->name == group[i - 1]->name) group[i]->name += std::to_string(i + 1);
    }
}

bool TsDeclarations::differs(const TypeOps& t) {
    auto s = t.shape();
    if (s.element) return differs(*s.element);
    if (!named_kind(s.kind)) return false;
    return differs(named_.at(desc_of(s)));
}

bool TsDeclarations::differs(const Named& n) {
    int& state = differs_[n.desc];
    if (state) return state == 3; // a type reached again through itself is taken as alike
    state = 1;
    bool result = false;
    if (n.kind == ShapeKind::Record) {
        for (const auto& f : static_cast<const codec::RecordDesc*>(n.desc)->fields)
            result = result || !(written(f) == read(f)) || differs(*f.ops);
    } else if (n.kind == ShapeKind::Enum) {
        // A value with a second spelling is read under both, written under the first.
        const auto* e = static_cast<const codec::EnumDesc*>(n.desc);
        for (std::size_t k = 0; k < e->values.size(); ++k)
            result = result || e->find_value(e->values[k]) != static_cast<int>(k);
    } else if (n.kind == ShapeKind::Variant) {
        for (const auto& a : static_cast<const codec::VariantDesc*>(n.desc)->alts)
            result = result || differs(*a.ops);
    }
    differs_[n.desc] = result ? 3 : 2;
    return result;
}

std::string TsDeclarations::name_of(const void* desc, Direction d) {
    const Named& n = named_.at(desc);
    return d == Direction::Read && differs(n) ? n.name + "Input" : n.name;
}

std::string TsDeclarations::type(const TypeOps& t, Direction d) {
    auto s = t.shape();
    switch (s.kind) {
    case ShapeKind::String:
        return "string";
    case ShapeKind::Boolean:
        return "boolean";
    case ShapeKind::Integer:
    case ShapeKind::Float:
        return "number";
    case ShapeKind::Null:
        return "null";
    case ShapeKind::Optional:
        return grouped(type(*s.element, d)) + " | null";
    case ShapeKind::Array:
        return grouped(type(*s.element, d)) + "[]";
    case ShapeKind::Map:
        return "Record<string, " + type(*s.element, d) + ">";
    case ShapeKind::Record:
    case ShapeKind::Enum:
    case ShapeKind::Variant:
        return name_of(desc_of(s), d);
    case ShapeKind::Any:
    case ShapeKind::Unknown:
        break;
    }
    return "unknown";
}

std::string TsDeclarations::field(const codec::FieldDesc& f, Direction d) {
    Form form = d == Direction::Write ? written(f) : read(f);
    std::string t = type(inner(*f.ops), d);
    if (form.nullable) t = grouped(std::move(t)) + " | null";
    return fmt::format("  {}{}: {};\n", key(f.key), form.may_omit ? "?" : "", t);
}

std::string TsDeclarations::declaration(const Named& n, Direction d) {
    std::string name = name_of(n.desc, d);
    if (n.kind == ShapeKind::Enum) {
        const auto* e = static_cast<const codec::EnumDesc*>(n.desc);
        std::vector<std::string> names;
        for (std::size_t k = 0; k < e->names.size(); ++k)
            if (d == Direction::Read || e->find_value(e->values[k]) == static_cast<int>(k))
                names.push_back(quoted(e->names[k]));
        return union_of("export type " + name + " =", names);
    }
    if (n.kind == ShapeKind::Record) {
        const auto* r = static_cast<const codec::RecordDesc*>(n.desc);
        if (r->fields.empty()) return "export type " + name + " = Record<string, never>;\n";
        std::string out = "export interface " + name + " {\n";
        for (const auto& f : r->fields)
            out += field(f, d);
        return out + "}\n";
    }
    const auto* v = static_cast<const codec::VariantDesc*>(n.desc);
    std::vector<std::string> alts;
    for (const auto& a : v->alts) {
        std::string payload = type(*a.ops, d);
        std::string tag = v->tagging == Tagging::Untagged ? "" : fmt::format("{}: {}", key(v->tag), quoted(a.name));
        std::string alt;
        switch (v->tagging) {
        case Tagging::External:
            alt = a.is_unit ? quoted(a.name) : fmt::format("{{ {}: {} }}", key(a.name), payload);
            break;
        case Tagging::Internal:
            alt = a.record ? fmt::format("({{ {} }} & {})", tag, payload) : fmt::format("{{ {} }}", tag);
            break;
        case Tagging::Adjacent:
            alt = a.is_unit ? fmt::format("{{ {} }}", tag)
                            : fmt::format("{{ {}; {}: {} }}", tag, key(v->content), payload);
            break;
        case Tagging::Untagged:
            alt = payload;
            break;
        }
        alts.push_back(std::move(alt));
    }
    return union_of("export type " + name + " =", alts);
}

std::string TsDeclarations::text() {
    assign_names();
    std::vector<std::pair<std::string, std::string>> decls;
    for (const auto& [desc, n] : named_) {
        if (n.write) decls.emplace_back(name_of(desc, Direction::Write), declaration(n, Direction::Write));
        if (n.read && (!n.write || differs(n)))
            decls.emplace_back(name_of(desc, Direction::Read), declaration(n, Direction::Read));
    }
    std::sort(decls.begin(), decls.end());

    std::string out;
    for (const auto& [name, text] : decls)
        out += text + "\n";

    std::sort(commands_.begin(), commands_.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    unknown_answers_.clear();
    out += "export interface Commands {\n";
    for (const auto& c : commands_) {
        if (!c.typed) {
            unknown_answers_.push_back(c.name);
            out += fmt::format("  {}: {{ args: Record<string, unknown>; answer: unknown }};\n", key(c.name));
            continue;
        }
        std::string args;
        for (const auto& a : c.shape.args) {
            bool optional = a.type->optional;
            args += fmt::format("{}{}{}: {}", args.empty() ? "" : "; ", key(a.key), optional ? "?" : "",
                                type(*a.type, Direction::Read));
        }
        std::string answer = type(*c.shape.answer, Direction::Write);
        if (answer == "unknown") unknown_answers_.push_back(c.name);
        out += fmt::format("  {}: {{ args: {}; answer: {} }};\n", key(c.name),
                           args.empty() ? "Record<string, never>" : "{ " + args + " }", answer);
    }
    return out + "}\n";
}

std::string ts_declarations(std::span<const CommandEntry> table) {
    TsDeclarations d;
    for (const auto& e : table)
        if (e.shape)
            d.add_command(e.name, e.shape());
        else
            d.add_untyped_command(e.name);
    return "// Written by orv_ts_declarations from the back end's command table and field tables: do not\n"
           "// edit. `cmake --build --preset default --target ts_declarations` writes it again.\n\n" +
           d.text();
}

} // namespace orv::dispatch
