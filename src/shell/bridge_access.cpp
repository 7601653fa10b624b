#include "shell/bridge_access.hpp"

#include <array>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

namespace orv::shell {

Result<std::string> new_bridge_token() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        char buf[256];
        ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
        return fail(AppError::other(std::string("no random bytes for the bridge token: ") + buf));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xF]);
    }
    return out;
}

bool same_token(std::string_view a, std::string_view b) {
    // The length is no secret (every token has 64 digits); the content is.
    if (a.size() != b.size() || a.empty()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    };
    while (!header.empty()) {
        auto semi = header.find(';');
        auto pair = trim(header.substr(0, semi));
        header = semi == std::string_view::npos ? std::string_view{} : header.substr(semi + 1);
        auto eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        if (trim(pair.substr(0, eq)) != name) continue;
        auto value = trim(pair.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

bool request_allowed(const RequestOrigin& r, std::string_view token, std::uint16_t port) {
    const std::string authority = "127.0.0.1:" + std::to_string(port);
    // A foreign Host means DNS rebinding or a proxy: the request was meant for someone else.
    if (r.host != authority) return false;
    if (r.origin && *r.origin != "http://" + authority) return false;
    if (r.fetch_site == "cross-site") return false;
    if (same_token(r.header_token, token)) return true;
    if (auto c = cookie_value(r.cookie_header, "orv_token"); c && same_token(*c, token)) return true;
    return r.query_token && same_token(*r.query_token, token);
}

} // namespace orv::shell
