#pragma once
// Enumeration values in the program's TOML files: a string holding the name, or a table with
// exactly one entry whose key is the name and whose value is empty. The JSON value tree that
// TOML turns into cannot tell an inline table from a header table or keep document order, so
// the places that hold enumerations are checked on the TOML document itself and their values
// replaced by the plain name before a record's field table decodes the tree.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "core/toml.hpp"

namespace orv::config {

struct TomlStep {
    std::string key;                     // a table key; empty with `each`
    std::optional<std::size_t> position; // the field's index when its record is in array form
    bool each = false;                   // every element of an array

    static TomlStep at(std::string k) { return {std::move(k), std::nullopt, false}; }
    static TomlStep field(std::string k, std::size_t pos) { return {std::move(k), pos, false}; }
    static TomlStep every() { return {{}, std::nullopt, true}; }
};

// One place of an enumeration value; `each` as the last step means an array of such values.
struct TomlEnumSite {
    std::vector<TomlStep> path;
    const codec::EnumDesc* names;
};

// Parses a TOML document like toml::parse and reads the value at every site by the rules
// above; a failure is AppError::TomlDe with the problem and the value's position.
Result<Json> toml_parse_with_enums(std::string_view text, std::span<const TomlEnumSite> sites);

// Parses and decodes a record whose enumeration places are `sites`.
template <class T> Result<T> toml_decode_with_enums(std::string_view text, std::span<const TomlEnumSite> sites) {
    auto v = ORV_TRY(toml_parse_with_enums(text, sites));
    auto r = codec::decode_value<T>(v);
    if (!r) return fail(AppError::toml_de(r.error().detail()));
    return std::move(*r);
}

} // namespace orv::config
