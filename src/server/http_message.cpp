#include <strings.h>

#include <boost/beast/http/status.hpp>

#include "core/percent.hpp"
#include "server/http_server.hpp"
#include "server/session.hpp"

namespace orv::server {
namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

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
        if (percent::decode(pair.substr(0, eq), true) != name) continue;
        return eq == std::string_view::npos ? std::string() : percent::decode(pair.substr(eq + 1), true);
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
