#include "startup/deep_link.hpp"

#include <algorithm>

#include "config/autostart.hpp"
#include "context/app_context.hpp"
#include "core/codec.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/percent.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "platform/registry.hpp"
#include "shell/plugins.hpp"
#include "startup/setup.hpp"

ORV_LOG_TARGET("orvane_lib")

namespace orv::startup {
namespace {

namespace fs = std::filesystem;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kUserinfoSet = " \"#<>?`{}/:;=@[\\]^|";
constexpr std::string_view kPathSet = " \"#<>?`{}";
constexpr std::string_view kQuerySet = " \"#<>";
constexpr std::string_view kFragmentSet = " \"<>`";

bool dot_segment(std::string_view s) {
    const std::string l = text::ascii_lower(s);
    return l == "." || l == "%2e";
}
bool double_dot_segment(std::string_view s) {
    const std::string l = text::ascii_lower(s);
    return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// "/a/./b/../c" as "/a/c", each segment encoded.
std::string hierarchical_path(std::string_view path) {
    std::vector<std::string> segments;
    auto parts = text::split(path.substr(1), '/');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (double_dot_segment(parts[i])) {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (dot_segment(parts[i])) {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(percent::encode(parts[i], kPathSet));
        }
    }
    std::string out;
    for (const auto& s : segments)
        out += "/" + s;
    return out;
}

// host[:port] of an authority; none when a character may not stand in a host or the port is bad.
std::optional<std::string> host_port(std::string_view hp, bool has_userinfo) {
    std::string_view host = hp, port;
    bool has_port = false;
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view after = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1), has_port = true;
        }
    } else if (auto c = host.rfind(':'); c != std::string_view::npos) {
        port = host.substr(c + 1), host = host.substr(0, c), has_port = true;
    }
    std::string out;
    if (!host.empty() && host.front() == '[') {
        out = text::ascii_lower(host);
    } else {
        for (char c : host)
            if (std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17).find(c) != std::string_view::npos) return std::nullopt;
        out = percent::encode(host, "");
    }
    if (has_port && !port.empty()) {
        long value = 0;
        for (char c : port) {
            if (!is_digit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > 65535) return std::nullopt;
        }
        out += ":" + std::to_string(value);
    }
    if (out.empty() && (has_userinfo || (has_port && !port.empty()))) return std::nullopt;
    return out;
}

std::string userinfo(std::string_view info) {
    auto colon = info.find(':');
    std::string user = percent::encode(info.substr(0, colon), kUserinfoSet);
    std::string pass = colon == std::string_view::npos ? "" : percent::encode(info.substr(colon + 1), kUserinfoSet);
    if (user.empty() && pass.empty()) return std::string();
    return pass.empty() ? user + "@" : user + ":" + pass + "@";
}

Result<fs::path> running_program() { return folders::program_path(); }

} // namespace

std::optional<ParsedLink> parse_link_url(std::string_view raw) {
    while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20)
        raw.remove_prefix(1);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20)
        raw.remove_suffix(1);
    std::string input;
    for (char c : raw)
        if (c != '\t' && c != '\n' && c != '\r') input += c;
    input = text::from_utf8_lossy(input);

    std::size_t colon = 0;
    if (input.empty() || !is_alpha(input[0])) return std::nullopt;
    while (colon < input.size() &&
           (is_alpha(input[colon]) || is_digit(input[colon]) || std::string_view("+-.").find(input[colon]) !=
                                                                     std::string_view::npos))
        ++colon;
    if (colon >= input.size() || input[colon] != ':') return std::nullopt;
    ParsedLink link;
    link.scheme = text::ascii_lower(std::string_view(input).substr(0, colon));

    std::string_view rest = std::string_view(input).substr(colon + 1);
    std::string_view fragment, query;
    bool has_fragment = false, has_query = false;
    if (auto hash = rest.find('#'); hash != std::string_view::npos)
        fragment = rest.substr(hash + 1), rest = rest.substr(0, hash), has_fragment = true;
    if (auto q = rest.find('?'); q != std::string_view::npos)
        query = rest.substr(q + 1), rest = rest.substr(0, q), has_query = true;

    std::string out = link.scheme + ":";
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        std::string info;
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            info = userinfo(authority.substr(0, at));
            authority = authority.substr(at + 1);
        }
        auto host = host_port(authority, !info.empty());
        if (!host) return std::nullopt;
        out += "//" + info + *host;
        if (!rest.empty()) out += hierarchical_path(rest);
    } else if (rest.starts_with("/")) {
        out += hierarchical_path(rest);
    } else {
        out += percent::encode(rest, ""); // an opaque path
    }
    if (has_query) out += "?" + percent::encode(query, kQuerySet);
    if (has_fragment) out += "#" + percent::encode(fragment, kFragmentSet);
    link.href = std::move(out);
    return link;
}

bool deep_link_check_args(const shell::AppHandle& app, const std::vector<std::string>& argv) {
    const auto& schemes = app.context().deep_link.desktop.schemes;
    if (schemes.empty()) return false;
    std::vector<std::string_view> args;
    for (std::size_t i = 1; i < argv.size(); ++i)
        if (argv[i] != "--headless") args.push_back(argv[i]);
    if (args.size() != 1) return false;
    auto link = parse_link_url(args[0]);
    if (!link || std::find(schemes.begin(), schemes.end(), link->scheme) == schemes.end()) return false;
    shell::set_current_deep_links(app, {link->href});
    app.emit(kNewUrlEvent, Json::array({link->href}));
    return true;
}

void on_deep_link_urls(const shell::AppHandle& app, std::string_view payload_text) {
    auto payload = codec::parse(payload_text);
    if (!payload || !payload->is_array()) return;
    for (const auto& u : *payload)
        if (!u.is_string() || !parse_link_url(u.get<std::string>())) return;
    for (const auto& u : *payload)
        app.emit(kDeepLinkEvent, u);
}

std::size_t listen_deep_links(const shell::AppHandle& app) {
    return app.listen([weak = app.weak()](std::string_view event, const std::string& payload) {
        if (event != kNewUrlEvent) return;
        if (auto app = weak.lock()) on_deep_link_urls(*app, payload);
    });
}

void on_second_instance(const shell::AppHandle& app, const std::vector<std::string>& argv, const std::string&) {
    deep_link_check_args(app, argv);
    Json args = Json::array();
    for (const auto& a : argv)
        args.push_back(a);
    app.emit("single-instance", args);
    show_main_window(app);
}

std::string scheme_desktop_file_name(std::string_view scheme) {
    return "orvane-" + std::string(scheme) + "-handler.desktop";
}

std::string scheme_desktop_entry(std::string_view program, std::string_view scheme) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane\n"
           "Exec=" +
           config::desktop_exec_argument(program) +
           " %u\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=x-scheme-handler/" +
           std::string(scheme) + ";\n";
}

std::string mimeapps_with_default(std::string_view text, std::string_view mime, std::string_view desktop_file) {
    const std::string entry = std::string(mime) + "=" + std::string(desktop_file);
    std::string out;
    bool in_defaults = false, written = false;
    auto lines = text::split(text, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (auto line : lines) {
        std::string_view trimmed = text::trim_ascii(line);
        if (trimmed.starts_with("[")) {
            if (in_defaults && !written) out += entry + "\n", written = true;
            in_defaults = trimmed == "[Default Applications]";
        } else if (in_defaults) {
            auto eq = trimmed.find('=');
            if (eq != std::string_view::npos && text::trim_ascii(trimmed.substr(0, eq)) == mime) {
                if (!written) out += entry + "\n", written = true;
                continue;
            }
        }
        out += std::string(line) + "\n";
    }
    if (in_defaults && !written) out += entry + "\n", written = true;
    if (!written) {
        if (!out.empty() && !out.ends_with("\n\n")) out += "\n";
        out += "[Default Applications]\n" + entry + "\n";
    }
    return out;
}

Result<void> register_url_scheme_for(std::string_view scheme, const fs::path& program_path) {
    const std::string program = program_path.string();
    const std::string key = "HKCU\\Software\\Classes\\" + std::string(scheme);
    const std::string identifier(context::app_context().config.identifier);
    ORV_TRY(platform::registry::set_strings({
        {key, "", "URL:" + identifier + " protocol"},
        {key, "URL Protocol", ""},
        {key + "\\DefaultIcon", "", program + ",0"},
        {key + "\\shell\\open\\command", "", "\"" + program + "\" \"%1\""},
    }));

    // What the desktop actually consults: a handler entry and the user's default for the scheme.
    auto data = folders::local_app_data();
    auto config = folders::roaming_app_data();
    if (!data || !config) return fail(AppError::other("could not resolve OS data dir"));
    const std::string file_name = scheme_desktop_file_name(scheme);
    ORV_TRY(folders::ensure_dir(*data / "applications"));
    // Every start registers again; an unchanged entry is left as it is rather than rewritten.
    const fs::path entry_file = *data / "applications" / file_name;
    const std::string entry = scheme_desktop_entry(program, scheme);
    if (auto existing = read_text_file(entry_file); !existing || *existing != entry)
        ORV_TRY(write_file_atomic(entry_file, entry));
    ORV_TRY(folders::ensure_dir(*config));
    const fs::path mimeapps = *config / "mimeapps.list";
    std::string current;
    std::error_code ec;
    if (fs::exists(mimeapps, ec)) current = ORV_TRY(read_text_file(mimeapps));
    const std::string updated = mimeapps_with_default(current, "x-scheme-handler/" + std::string(scheme), file_name);
    if (updated != current) ORV_TRY(write_file_atomic(mimeapps, updated));
    return {};
}

Result<void> register_url_scheme(std::string_view scheme) {
    auto program = ORV_TRY(running_program());
    return register_url_scheme_for(scheme, program);
}

Result<void> register_url_schemes() {
    for (const auto& scheme : context::app_context().deep_link.desktop.schemes)
        ORV_TRY(register_url_scheme(scheme));
    return {};
}

} // namespace orv::startup
