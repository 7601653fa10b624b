#include "shell/updater_signature.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base64.hpp"
#include "core/text.hpp"

namespace orv::shell {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

AppError bad(std::string what) { return AppError::other(std::move(what)); }

// The lines of a key or signature file; the Base64 of such a file is decoded first.
std::vector<std::string> file_lines(std::string_view text) {
    std::string body(text::trim_ascii(text));
    if (!body.starts_with(kUntrusted)) {
        auto decoded = base64::decode(body);
        if (decoded && text::trim_ascii(*decoded).starts_with(kUntrusted)) body = *decoded;
    }
    std::vector<std::string> lines;
    for (auto line : text::split(body, '\n')) {
        std::string_view l = line;
        if (l.ends_with('\r')) l.remove_suffix(1);
        if (!l.empty()) lines.emplace_back(l);
    }
    return lines;
}

bool ed25519_verify(const std::array<std::uint8_t, 32>& key, std::string_view message, const std::uint8_t* sig) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), sig, 64, reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

Result<std::string> blake2b512(std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, EVP_blake2b512(), nullptr) != 1)
        return fail(bad("the BLAKE2b digest could not be computed"));
    return std::string(reinterpret_cast<const char*>(out), len);
}

} // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
    auto lines = file_lines(text);
    if (!lines.empty() && lines.front().starts_with(kUntrusted)) lines.erase(lines.begin());
    if (lines.empty()) return fail(bad("the public key is empty"));
    auto raw = base64::decode(lines.front());
    if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
        return fail(bad("the public key is not a minisign Ed25519 key"));
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

Result<void> verify_minisign(std::string_view data, std::string_view signature, const MinisignPublicKey& key) {
    auto lines = file_lines(signature);
    if (!lines.empty() && lines.front().starts_with(kUntrusted)) lines.erase(lines.begin());
    if (lines.size() < 3 || !lines[1].starts_with(kTrusted))
        return fail(bad("the signature is not a minisign signature with its trusted comment"));
    auto sig = base64::decode(lines[0]);
    if (!sig || sig->size() != 74) return fail(bad("the signature is not a minisign Ed25519 signature"));
    const std::string algorithm = sig->substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED") return fail(bad("the signature uses an unknown algorithm"));
    if (!std::equal(key.key_id.begin(), key.key_id.end(), reinterpret_cast<const std::uint8_t*>(sig->data()) + 2))
        return fail(bad("the signature was made with another key"));
    const auto* sig_bytes = reinterpret_cast<const std::uint8_t*>(sig->data()) + 10;

    std::string message(data);
    if (algorithm == "ED") message = ORV_TRY(blake2b512(data));
    if (!ed25519_verify(key.key, message, sig_bytes)) return fail(bad("the signature does not match the file"));

    // The trusted comment is signed together with the signature, so it cannot be swapped.
    auto global = base64::decode(lines[2]);
    if (!global || global->size() != 64) return fail(bad("the trusted comment's signature is malformed"));
    std::string signed_comment(reinterpret_cast<const char*>(sig_bytes), 64);
    signed_comment += lines[1].substr(kTrusted.size());
    if (!ed25519_verify(key.key, signed_comment, reinterpret_cast<const std::uint8_t*>(global->data())))
        return fail(bad("the trusted comment's signature does not match"));
    return {};
}

} // namespace orv::shell
