#pragma once
// How the AI settings files map onto store files: each state starts empty, is filled by its
// load at start-up, and is written whole after every change.

#include <string>
#include <string_view>

#include "core/store.hpp"
#include "core/toml.hpp"

namespace orv::ai {

// A damaged file reads as the default record: these files hold statistics and ledgers that
// are rebuilt by use, never settings the user could lose.
template <class T> struct LenientTomlFormat {
    Result<T> decode(std::string_view text) const {
        auto r = toml::decode<T>(text);
        return r ? std::move(*r) : T{};
    }
    Result<std::string> encode(const T& v) const { return toml::encode(v); }
};

template <class T> store::Options<T> state_options(bool write_missing) {
    store::Options<T> o;
    o.log_target = "orvane_lib::ai::settings";
    o.load_on_first_use = false;
    o.write_default = write_missing;
    return o;
}

} // namespace orv::ai
