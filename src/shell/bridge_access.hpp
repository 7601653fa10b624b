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

// What a request says about where it comes from and what it carries.
struct RequestOrigin {
    std::string_view host;                        // the Host header
    std::optional<std::string_view> origin;       // the Origin header, when sent
    std::string_view fetch_site;                  // Sec-Fetch-Site, empty when not sent
    std::optional<std::string_view> header_token; // x-orv-token, when sent
    std::optional<std::string_view> query_token;  // ?token=, where the route reads it
};

// What a route asks of a request besides coming from the bridge's own page: the interface's
// files only that, commands and events the token too.
enum class Need { origin, token };

// True when the request comes from the bridge's own page (or a client holding the token) on
// 127.0.0.1:<port>. A cookie is never a token: cookies ignore the port, so every other server
// on 127.0.0.1 that the browser visits would get it.
bool request_allowed(const RequestOrigin& r, std::string_view token, std::uint16_t port, Need need);

} // namespace orv::shell
