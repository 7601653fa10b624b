#include "core/url.hpp"

#include <algorithm>

#include "core/hex.hpp"
#include "core/percent.hpp"
#include "core/text.hpp"

namespace orv::url {
namespace {

std::optional<int> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool is_special(std::string_view scheme) { return default_port(scheme) || scheme == "file"; }

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool forbidden_in_host(unsigned char c) {
    if (c <= 0x20 || c == 0x7f) return true;
    return std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The path percent-encode set; special schemes read a backslash as a slash.
std::string encode_path(std::string_view path, bool special) {
    std::string p(path);
    if (special) std::replace(p.begin(), p.end(), '\\', '/');
    return percent::encode(p, " \"<>`{}");
}

std::optional<ParsedUrl> failed(std::string* error, const char* message) {
    if (error) *error = message;
    return std::nullopt;
}

} // namespace

std::string ParsedUrl::host_port() const {
    std::string out = host.value_or("");
    if (port) out += ":" + std::to_string(*port);
    return out;
}

std::optional<ParsedUrl> parse_url(std::string_view text, std::string* error) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    if (text.find_first_of("\t\r\n") != std::string_view::npos)
        return failed(error, "URL contains a tab or line break");

    std::size_t colon = 0;
    if (text.empty() || !is_alpha(text[0])) return failed(error, "relative URL without a base");
    while (colon < text.size() && (is_alpha(text[colon]) || is_digit(text[colon]) || text[colon] == '+' ||
                                   text[colon] == '-' || text[colon] == '.'))
        ++colon;
    if (colon >= text.size() || text[colon] != ':') return failed(error, "relative URL without a base");

    ParsedUrl url;
    url.scheme = text::ascii_lower(text.substr(0, colon));
    const bool special = is_special(url.scheme);
    std::string_view rest = text.substr(colon + 1);

    bool has_authority = false;
    if (special && url.scheme != "file") {
        // Web parsers accept any run of slashes (or backslashes) before the authority here.
        while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
            rest.remove_prefix(1);
        has_authority = true;
    } else if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        has_authority = true;
    }

    if (has_authority) {
        std::size_t end = rest.find_first_of(special ? "/?#\\" : "/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

        std::string_view host = authority;
        std::string_view port;
        bool has_port = false;
        if (!host.empty() && host.front() == '[') {
            auto close = host.find(']');
            if (close == std::string_view::npos) return failed(error, "invalid IPv6 address");
            for (char c : host.substr(1, close - 1))
                if (!(hex::value(c) >= 0 || c == ':' || c == '.')) return failed(error, "invalid IPv6 address");
            std::string_view after = host.substr(close + 1);
            host = host.substr(0, close + 1);
            if (!after.empty()) {
                if (after.front() != ':') return failed(error, "invalid IPv6 address");
                port = after.substr(1);
                has_port = true;
            }
        } else if (auto c = host.find(':'); c != std::string_view::npos) {
            port = host.substr(c + 1);
            host = host.substr(0, c);
            has_port = true;
        }

        if (has_port && !port.empty()) {
            long value = 0;
            for (char c : port) {
                if (!is_digit(c)) return failed(error, "invalid port number");
                value = value * 10 + (c - '0');
                if (value > 65535) return failed(error, "invalid port number");
            }
            if (default_port(url.scheme) != static_cast<int>(value)) url.port = static_cast<int>(value);
        }

        if (host.empty()) {
            if (special && url.scheme != "file") return failed(error, "empty host");
            if (url.port) return failed(error, "empty host");
        } else {
            if (host.front() != '[')
                for (char c : host)
                    if (forbidden_in_host(static_cast<unsigned char>(c)))
                        return failed(error, "invalid domain character");
            url.host = text::ascii_lower(host);
        }
    }

    std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    url.path = encode_path(path, special);
    if (special && url.path.empty()) url.path = "/";
    return url;
}

std::string redact_url_userinfo(std::string_view text) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t mark = text.find("://"); mark != std::string_view::npos; mark = text.find("://", mark + 3)) {
        const std::size_t start = mark + 3;
        if (start < done) continue;
        // The authority ends where the path, query or fragment begins, or at white space.
        const std::size_t end = std::min(text.find_first_of("/?#\\ \t\r\n", start), text.size());
        const std::size_t at = text.substr(start, end - start).rfind('@');
        if (at == std::string_view::npos) continue;
        out.append(text.substr(done, start - done));
        out += "***";
        done = start + at;
    }
    out.append(text.substr(done));
    return out;
}

} // namespace orv::url
