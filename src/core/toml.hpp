#pragma once
// TOML: read into the program's JSON value tree so that the record field tables decode it, and
// written from an encoded record by one small ordered emitter (plain keys first, then tables in
// declaration order, arrays of tables as [[name]], strings as basic strings, absent values left
// out because TOML has no null).

#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::toml {

// The document as a JSON object: tables become objects with sorted keys, integers signed
// 64-bit, date and time values RFC 3339 text. A syntax error is AppError::TomlDe with the
// reader's message and position.
Result<Json> parse(std::string_view text);

struct EmitOptions {
    // Arrays of two or more values one per line, indented four spaces, with a trailing comma;
    // shorter arrays stay on one line.
    bool pretty_arrays = true;
};

// The TOML text of a JSON object; values TOML cannot hold (null inside an array, an integer
// above the signed 64-bit range, a document that is not a table) are AppError::TomlSer.
Result<std::string> emit(const Json& table, const EmitOptions& options = {});

// Parses and decodes a record; decoding failures are AppError::TomlDe naming the key path.
template <class T> Result<T> decode(std::string_view text) {
    auto v = ORV_TRY(parse(text));
    auto r = codec::decode_value<T>(v);
    if (!r) return fail(AppError::toml_de(r.error().detail()));
    return std::move(*r);
}

template <class T> Result<std::string> encode(const T& v, const EmitOptions& options = {}) {
    return emit(codec::encode(v), options);
}

} // namespace orv::toml
