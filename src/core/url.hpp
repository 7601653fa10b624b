#pragma once
// The parts of an absolute URL that credential scopes and remote hosts are built from, read the
// way web URL parsers read them: scheme and host lower-cased, default ports dropped, the path
// serialised with percent-escapes kept.

#include <optional>
#include <string>
#include <string_view>

namespace orv::url {

struct ParsedUrl {
    std::string scheme;              // lower case, without ":"
    std::optional<std::string> host; // lower case, IPv6 in brackets; absent when the URL has none
    std::optional<int> port;         // absent when not given or the scheme's default
    std::string path;                // serialised, percent-escapes kept ("/" for http(s) without one)

    // "host" or "host:port".
    std::string host_port() const;
};

// The URL, or the parser's message ("relative URL without a base", "empty host", ...).
// Tabs and line breaks inside the text are refused rather than dropped, so that nothing read
// from a URL can add lines to a credential request.
std::optional<ParsedUrl> parse_url(std::string_view text, std::string* error = nullptr);

// The text with the user information of every "scheme://user:password@host" in it replaced by
// "***", so that a command line can be shown without the credentials typed into it.
std::string redact_url_userinfo(std::string_view text);

} // namespace orv::url
