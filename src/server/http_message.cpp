#include <strings.h>

#include <boost/beast/http/status.hpp>

#include "server/http_server.hpp"
#include "server/session.hpp"

namespace orv::server {
namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

namespace detail {

std::string percent_decoded(std::string_view s, bool plus_is_space) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(plus_is_space && s[i] == '+' ? ' ' : s[i]);
        }
    }
    return out;
}

} // namespace detail

std::optional<std::string_view> field_value(const Fields& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (same_name(k, name)) return std::string_view(v);
    return std::nullopt;
}

std::optional<std::string> Request::query_param(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        const auto eq = pair.find('=');
        if (detail::percent_decoded(pair.substr(0, eq), true) != name) continue;
        return eq == std::string_view::npos ? std::string() : detail::percent_decoded(pair.substr(eq + 1), true);
    }
    return std::nullopt;
}

void Response::set_header(std::string_view name, std::string value) {
    std::erase_if(headers, [&](const auto& f) { return same_name(f.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

void Response::set_body(std::string content, std::string_view content_type) {
    body = std::move(content);
    set_header("Content-Type", std::string(content_type));
}

Response Response::text(int status, std::string text) {
    Response res;
    res.status = status;
    if (text.empty())
        text = std::string(boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status)));
    res.set_body(std::move(text), "text/plain; charset=utf-8");
    return res;
}

} // namespace orv::server
