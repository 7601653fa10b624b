#pragma once
// Release signatures in the minisign format: Ed25519 over the BLAKE2b-512 digest of the file
// ("ED") or over the file itself ("Ed", the older form), with the trusted comment signed too.
// Keys and signatures are taken as their files' text, or as the Base64 of that text, the way the
// configuration and release documents carry them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv::shell {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Ok only when `signature` was made over `data` by `key`, trusted comment included.
Result<void> verify_minisign(std::string_view data, std::string_view signature, const MinisignPublicKey& key);

} // namespace orv::shell
