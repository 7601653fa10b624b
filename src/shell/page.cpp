#include "shell/page.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "context/assets.hpp"

namespace orv::shell {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    while (true) {
        auto at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return out;
}

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

} // namespace

const context::AssetEntry* resolve_page_asset(const context::AssetTable& table, std::string_view path,
                                              std::string_view entry_page) {
    if (const auto* e = context::asset_find(table, path)) return e;
    std::string base(path);
    if (!base.empty() && base.back() != '/')
        if (const auto* e = context::asset_find(table, base + ".html")) return e;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (const auto* e = context::asset_find(table, base + "/index.html")) return e;
    return context::asset_find(table, entry_page);
}

bool accepts_brotli(std::string_view accept_encoding) {
    for (auto item : split(accept_encoding, ',')) {
        auto parts = split(item, ';');
        auto coding = trim(parts[0]);
        if (!iequals(coding, "br") && coding != "*") continue;
        double weight = 1.0;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            auto p = trim(parts[i]);
            if (p.size() > 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=')
                weight = std::strtod(std::string(p.substr(2)).c_str(), nullptr);
        }
        return weight > 0;
    }
    return false;
}

std::string page_policy(std::string_view policy, const context::AssetTable& table, std::string_view html_path) {
    std::vector<Directive> directives;
    for (auto d : split(policy, ';')) {
        d = trim(d);
        if (d.empty()) continue;
        Directive out;
        for (auto word : split(d, ' ')) {
            word = trim(word);
            if (word.empty()) continue;
            if (out.name.empty())
                out.name = std::string(word);
            else
                out.sources.emplace_back(word);
        }
        directives.push_back(std::move(out));
    }
    auto find = [&](std::string_view name) -> Directive* {
        for (auto& d : directives)
            if (d.name == name) return &d;
        return nullptr;
    };
    // A policy without script-src takes its scripts from default-src; the hashes join those.
    auto with_sources = [&](std::string_view name) -> Directive& {
        if (Directive* d = find(name)) return *d;
        Directive d{std::string(name), {}};
        if (Directive* def = find("default-src")) d.sources = def->sources;
        directives.push_back(std::move(d));
        return directives.back();
    };
    const auto* page = context::asset_page_hashes(table, html_path);
    auto scripts = context::asset_script_hashes(table);
    if (!scripts.empty() || (page && !page->scripts.empty())) {
        auto& d = with_sources("script-src");
        d.sources.insert(d.sources.end(), scripts.begin(), scripts.end());
        if (page) d.sources.insert(d.sources.end(), page->scripts.begin(), page->scripts.end());
    }
    if (page && !page->styles.empty()) {
        auto& d = with_sources("style-src");
        if (std::find(d.sources.begin(), d.sources.end(), "'unsafe-inline'") == d.sources.end())
            d.sources.insert(d.sources.end(), page->styles.begin(), page->styles.end());
    }
    std::string out;
    for (const auto& d : directives) {
        if (!out.empty()) out += "; ";
        out += d.name;
        for (const auto& s : d.sources)
            out += " " + s;
    }
    return out;
}

} // namespace orv::shell
