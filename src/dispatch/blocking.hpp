#pragma once
// Encoding a command body's value as the answer, on the blocking pool where the body blocks
// (libgit2, files and child processes).

#include <type_traits>
#include <utility>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {

// A command's answer: null for a Result<void>, the error of a failed Result, else the value
// encoded.
template <class T> Result<Json> encode_result(Result<T> r) {
    if (!r) return fail(std::move(r).error());
    if constexpr (std::is_void_v<T>)
        return Json(nullptr);
    else
        return codec::encode(*r);
}

// As encode_result, for a body run on the blocking pool; a body may also give a plain value.
template <class F> Result<Json> encode_blocking(F&& body) {
    return runtime::block_on([&]() -> Result<Json> {
        auto r = body();
        if constexpr (requires { r.has_value(); })
            return encode_result(std::move(r));
        else
            return codec::encode(r);
    });
}

} // namespace orv::dispatch
