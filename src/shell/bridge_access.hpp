#pragma once
// Who may talk to the bridge: the per-launch token and the checks that keep other pages and
// other hosts out (a page elsewhere must not reach the back end through the browser).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv::shell {

// 32 random bytes as 64 lower-case hex digits.
Result<std::string> new_bridge_token();

// Equal texts, compared in time that does not depend on where they differ.
bool same_token(std::string_view a, std::string_view b);

// The value of cookie `name` in a Cookie header; none when absent.
std::optional<std::string_view> cookie_value(std::string_view header, std::string_view name);

// What a request says about where it comes from and what it carries.
struct RequestOrigin {
    std::string_view host;                       // the Host header
    std::optional<std::string_view> origin;      // the Origin header, when sent
    std::string_view fetch_site;                 // Sec-Fetch-Site, empty when not sent
    std::string_view header_token;               // x-orv-token
    std::string_view cookie_header;              // Cookie
    std::optional<std::string_view> query_token; // ?token=, only for the entry page
};

// True when the request comes from the bridge's own page (or a client holding the token) on
// 127.0.0.1:<port>.
bool request_allowed(const RequestOrigin& r, std::string_view token, std::uint16_t port);

} // namespace orv::shell
