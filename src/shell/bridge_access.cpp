#include "shell/bridge_access.hpp"

#include <array>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include "core/hex.hpp"

namespace orv::shell {

Result<std::string> new_bridge_token() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        char buf[256];
        ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
        return fail(AppError::other(std::string("no random bytes for the bridge token: ") + buf));
    }
    return hex::encode(bytes.data(), bytes.size());
}

bool same_token(std::string_view a, std::string_view b) {
    // The length is no secret (every token has 64 digits); the content is.
    if (a.size() != b.size() || a.empty()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool request_allowed(const RequestOrigin& r, std::string_view token, std::uint16_t port, Need need) {
    const std::string authority = "127.0.0.1:" + std::to_string(port);
    // A foreign Host means DNS rebinding or a proxy: the request was meant for someone else.
    if (r.host != authority) return false;
    if (r.origin && *r.origin != "http://" + authority) return false;
    // Another server on 127.0.0.1 is the same site to a browser: only our own page may ask.
    if (r.fetch_site == "cross-site" || r.fetch_site == "same-site") return false;
    // A token that is sent must be right, also where none is needed.
    if (r.header_token && !same_token(*r.header_token, token)) return false;
    if (r.query_token && !same_token(*r.query_token, token)) return false;
    return need == Need::origin || r.header_token || r.query_token;
}

} // namespace orv::shell
