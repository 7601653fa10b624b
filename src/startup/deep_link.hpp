#pragma once
// Deep links: the program's URL schemes registered for the current user (the registry layer
// and an XDG x-scheme-handler entry with its default), the argument check that turns a lone
// `orv:` argument into the current deep link and "deep-link://new-url", the listener that hands
// each opened URL to the interface as `orv://deep-link`, and the second-launch handler.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"
#include "shell/app_handle.hpp"

namespace orv::startup {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";
inline constexpr std::string_view kDeepLinkEvent = "orv://deep-link";

// A URL read the way web URL parsers read it and written back in their normal form (scheme in
// lower case, dot segments resolved, characters outside the allowed sets percent-encoded).
// Meant for schemes without a default port or special host rules, as the program's own are.
struct ParsedLink {
    std::string scheme;
    std::string href;
};
std::optional<ParsedLink> parse_link_url(std::string_view text);

// The facility's argument check over a launch's arguments (program path first): exactly one
// argument that is a URL of a configured scheme becomes the current deep link and is raised
// as "deep-link://new-url". "--headless" is the host's own switch and not counted. True when it
// took the URL.
bool deep_link_check_args(const shell::AppHandle& app, const std::vector<std::string>& argv);

// The program's listener of "deep-link://new-url": one `orv://deep-link` per URL of the payload
// array; a payload that is not an array of URLs is ignored.
void on_deep_link_urls(const shell::AppHandle& app, std::string_view payload_text);
// Attaches on_deep_link_urls; the listener id.
std::size_t listen_deep_links(const shell::AppHandle& app);

// A second launch handed over `argv` (program path first): the argument check, then
// `single-instance` with every argument, then the main window brought forward.
void on_second_instance(const shell::AppHandle& app, const std::vector<std::string>& argv, const std::string& cwd);

// "orvane-<scheme>-handler.desktop"
std::string scheme_desktop_file_name(std::string_view scheme);
// The desktop entry that opens `program` with the URL as its one argument.
std::string scheme_desktop_entry(std::string_view program, std::string_view scheme);
// `mimeapps_text` with `mime` defaulting to `desktop_file` in [Default Applications]; every
// other line as it was.
std::string mimeapps_with_default(std::string_view mimeapps_text, std::string_view mime, std::string_view desktop_file);

// Registers `program` as the current user's handler of `scheme`: the registry keys under
// HKCU\Software\Classes\<scheme>, the desktop entry in <data>/applications and the default in
// <config>/mimeapps.list.
Result<void> register_url_scheme_for(std::string_view scheme, const std::filesystem::path& program);
// The same for the running program.
Result<void> register_url_scheme(std::string_view scheme);
// Every configured scheme in order; stops at the first failure.
Result<void> register_url_schemes();

} // namespace orv::startup
