// Build-time tool: turns a front-end build folder into the program's constant asset table.
//   embed_assets --dist DIR --out PREFIX --function NS::NAME [--cache DIR] [--quality N]
// writes PREFIX.bin (every file Brotli-compressed, back to back), PREFIX.S (the blob, pulled in
// with .incbin) and PREFIX.cpp (the table sorted by path, the script hashes and the inline
// hashes of each HTML file). A file is only rewritten when its content changes, so an
// unchanged interface does not relink the program.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <brotli/encode.h>
#include <openssl/sha.h>

#include "core/base64.hpp"
#include "core/hex.hpp"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void die(const std::string& message) {
    std::cerr << "embed_assets: " << message << "\n";
    std::exit(1);
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) die("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool write_if_changed(const fs::path& p, const std::string& content) {
    std::error_code ec;
    if (fs::exists(p, ec)) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        if (ss.str() == content) return false;
    }
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) die("cannot write " + tmp.string());
    }
    fs::rename(tmp, p, ec);
    if (ec) die("cannot rename " + tmp.string() + ": " + ec.message());
    return true;
}

std::string sha256(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return {reinterpret_cast<const char*>(digest), sizeof digest};
}

// A quoted hash source as a content-security policy writes it.
std::string hash_source(std::string_view data) { return "'sha256-" + orv::base64::encode(sha256(data)) + "'"; }

std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Kind {
    const char* content_type;
    BrotliEncoderMode mode;
};

Kind kind_of(const std::string& path) {
    static const std::map<std::string, Kind> kKinds = {
        {".html", {"text/html; charset=utf-8", BROTLI_MODE_TEXT}},
        {".htm", {"text/html; charset=utf-8", BROTLI_MODE_TEXT}},
        {".js", {"text/javascript; charset=utf-8", BROTLI_MODE_TEXT}},
        {".mjs", {"text/javascript; charset=utf-8", BROTLI_MODE_TEXT}},
        {".css", {"text/css; charset=utf-8", BROTLI_MODE_TEXT}},
        {".json", {"application/json", BROTLI_MODE_TEXT}},
        {".map", {"application/json", BROTLI_MODE_TEXT}},
        {".webmanifest", {"application/manifest+json", BROTLI_MODE_TEXT}},
        {".txt", {"text/plain; charset=utf-8", BROTLI_MODE_TEXT}},
        {".xml", {"application/xml", BROTLI_MODE_TEXT}},
        {".svg", {"image/svg+xml", BROTLI_MODE_TEXT}},
        {".png", {"image/png", BROTLI_MODE_GENERIC}},
        {".jpg", {"image/jpeg", BROTLI_MODE_GENERIC}},
        {".jpeg", {"image/jpeg", BROTLI_MODE_GENERIC}},
        {".gif", {"image/gif", BROTLI_MODE_GENERIC}},
        {".webp", {"image/webp", BROTLI_MODE_GENERIC}},
        {".ico", {"image/x-icon", BROTLI_MODE_GENERIC}},
        {".ttf", {"font/ttf", BROTLI_MODE_FONT}},
        {".otf", {"font/otf", BROTLI_MODE_FONT}},
        {".woff", {"font/woff", BROTLI_MODE_FONT}},
        {".woff2", {"font/woff2", BROTLI_MODE_FONT}},
        {".wasm", {"application/wasm", BROTLI_MODE_GENERIC}},
        {".mp3", {"audio/mpeg", BROTLI_MODE_GENERIC}},
        {".wav", {"audio/wav", BROTLI_MODE_GENERIC}},
        {".ogg", {"audio/ogg", BROTLI_MODE_GENERIC}},
    };
    auto it = kKinds.find(lower(fs::path(path).extension().string()));
    return it == kKinds.end() ? Kind{"application/octet-stream", BROTLI_MODE_GENERIC} : it->second;
}

std::string compress(const std::string& plain, int quality, BrotliEncoderMode mode) {
    std::size_t cap = BrotliEncoderMaxCompressedSize(plain.size());
    if (cap == 0) cap = plain.size() + 1024;
    std::string out(cap, '\0');
    std::size_t n = out.size();
    if (!BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, mode, plain.size(),
                               reinterpret_cast<const uint8_t*>(plain.data()), &n,
                               reinterpret_cast<uint8_t*>(out.data())))
        die("brotli failed");
    out.resize(n);
    return out;
}

// Compressing the main bundle at quality 11 takes seconds; unchanged files come from the cache.
std::string compress_cached(const std::string& plain, int quality, BrotliEncoderMode mode, const fs::path& cache) {
    if (cache.empty()) return compress(plain, quality, mode);
    const fs::path entry = cache / (orv::hex::encode(sha256(plain)) + "-q" + std::to_string(quality) + "-m" +
                                    std::to_string(static_cast<int>(mode)) + ".br");
    std::error_code ec;
    if (fs::is_regular_file(entry, ec)) return read_file(entry);
    std::string packed = compress(plain, quality, mode);
    fs::create_directories(cache, ec);
    write_if_changed(entry, packed);
    return packed;
}

std::size_t find_ci(const std::string& hay, std::string_view needle, std::size_t from) {
    auto it = std::search(hay.begin() + static_cast<std::ptrdiff_t>(std::min(from, hay.size())), hay.end(),
                          needle.begin(), needle.end(), [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    return it == hay.end() ? std::string::npos : static_cast<std::size_t>(it - hay.begin());
}

// The bodies of the inline <script> (no src attribute) or <style> elements of a page.
std::vector<std::string> inline_bodies(const std::string& html, const std::string& tag) {
    std::vector<std::string> out;
    const std::string open = "<" + tag, close = "</" + tag;
    for (std::size_t at = 0;;) {
        at = find_ci(html, open, at);
        if (at == std::string::npos) break;
        std::size_t name_end = at + open.size();
        if (name_end < html.size() && !std::isspace(static_cast<unsigned char>(html[name_end])) &&
            html[name_end] != '>') {
            at = name_end; // another element, such as <scripts>
            continue;
        }
        std::size_t gt = html.find('>', name_end);
        if (gt == std::string::npos) break;
        const std::string attrs = " " + lower(html.substr(name_end, gt - name_end));
        bool has_src = false;
        for (std::size_t p = attrs.find("src"); p != std::string::npos; p = attrs.find("src", p + 1)) {
            std::size_t q = p + 3;
            while (q < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[q])))
                ++q;
            if (std::isspace(static_cast<unsigned char>(attrs[p - 1])) && q < attrs.size() && attrs[q] == '=')
                has_src = true;
        }
        std::size_t end = find_ci(html, close, gt + 1);
        if (end == std::string::npos) break;
        if (!has_src && end > gt + 1) out.push_back(html.substr(gt + 1, end - gt - 1));
        at = end + close.size();
    }
    return out;
}

std::string literal(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7F || c == '?') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

struct File {
    std::string path; // "/" + relative path
    fs::path source;
};

struct Page {
    std::string path;
    std::vector<std::string> scripts, styles;
};

std::string string_array(const std::string& name, const std::vector<std::string>& items) {
    std::string out = "constexpr std::string_view " + name + "[] = {\n";
    for (const auto& s : items)
        out += "    " + literal(s) + ",\n";
    return out + "};\n";
}

} // namespace

int main(int argc, char** argv) {
    fs::path dist, out, cache;
    std::string function;
    int quality = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view k = argv[i];
        if (k == "--dist")
            dist = argv[i + 1];
        else if (k == "--out")
            out = argv[i + 1];
        else if (k == "--function")
            function = argv[i + 1];
        else if (k == "--cache")
            cache = argv[i + 1];
        else if (k == "--quality")
            quality = std::atoi(argv[i + 1]);
        else
            die("unknown option " + std::string(k));
    }
    if (dist.empty() || out.empty() || function.empty())
        die("usage: embed_assets --dist DIR --out PREFIX --function NS::NAME [--cache DIR] [--quality N]");
    std::error_code ec;
    if (!fs::is_directory(dist, ec)) die("no front-end build at " + dist.string());

    std::vector<File> files;
    for (auto it = fs::recursive_directory_iterator(dist, fs::directory_options::follow_directory_symlink);
         it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        files.push_back({"/" + fs::relative(it->path(), dist).generic_string(), it->path()});
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });
    if (files.empty()) die("the front-end build at " + dist.string() + " holds no files");

    std::string blob, entries;
    std::vector<std::string> script_hashes;
    std::vector<Page> pages;
    for (const auto& f : files) {
        const std::string plain = read_file(f.source);
        const Kind kind = kind_of(f.path);
        const std::string packed = compress_cached(plain, quality, kind.mode, cache);
        entries += "    {" + literal(f.path) + ", " + literal(kind.content_type) + ", " + std::to_string(blob.size()) +
                   "u, " + std::to_string(packed.size()) + "u, " + std::to_string(plain.size()) + "u},\n";
        blob += packed;
        if (f.path.ends_with(".js")) script_hashes.push_back(hash_source(plain));
        const std::string ext = lower(fs::path(f.path).extension().string());
        if (ext == ".html" || ext == ".htm") {
            Page p{f.path, {}, {}};
            for (const auto& body : inline_bodies(plain, "script"))
                p.scripts.push_back(hash_source(body));
            for (const auto& body : inline_bodies(plain, "style"))
                p.styles.push_back(hash_source(body));
            pages.push_back(std::move(p));
        }
    }

    std::string symbol = "orv_asset_blob_";
    for (char c : function)
        symbol.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    std::vector<std::string> scopes;
    for (std::size_t start = 0;;) {
        auto sep = function.find("::", start);
        scopes.push_back(function.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 2;
    }
    const std::string name = scopes.back();
    scopes.pop_back();

    fs::path bin = out, asm_file = out, cpp = out;
    bin += ".bin";
    asm_file += ".S";
    cpp += ".cpp";
    write_if_changed(bin, blob);

    std::string abs_bin = fs::absolute(bin).string(), quoted;
    for (char c : abs_bin) {
        if (c == '"' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    write_if_changed(asm_file, "/* Generated by embed_assets; do not edit. Blob sha256 " +
                                   orv::hex::encode(sha256(blob)) +
                                   " */\n"
                                   "    .section .rodata.orv_assets,\"a\"\n"
                                   "    .balign 16\n"
                                   "    .globl " +
                                   symbol +
                                   "\n"
                                   "    .hidden " +
                                   symbol +
                                   "\n"
                                   "    .type " +
                                   symbol + ", @object\n" + symbol +
                                   ":\n"
                                   "    .incbin \"" +
                                   quoted +
                                   "\"\n"
                                   "    .size " +
                                   symbol + ", . - " + symbol +
                                   "\n"
                                   "    .section .note.GNU-stack,\"\",@progbits\n");

    std::string src = "// Generated by embed_assets from the front-end build; do not edit.\n"
                      "#include \"context/asset_table.hpp\"\n\n"
                      "extern \"C\" const unsigned char " +
                      symbol +
                      "[];\n\n"
                      "namespace {\n\n"
                      "constexpr ::orv::context::AssetEntry kEntries[] = {\n" +
                      entries + "};\n\n";
    if (!script_hashes.empty()) src += string_array("kScriptHashes", script_hashes) + "\n";
    std::string page_rows;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& p = pages[i];
        std::string scripts = "{}", styles = "{}";
        if (!p.scripts.empty()) {
            src += string_array("kPage" + std::to_string(i) + "Scripts", p.scripts);
            scripts = "kPage" + std::to_string(i) + "Scripts";
        }
        if (!p.styles.empty()) {
            src += string_array("kPage" + std::to_string(i) + "Styles", p.styles);
            styles = "kPage" + std::to_string(i) + "Styles";
        }
        page_rows += "    {" + literal(p.path) + ", " + scripts + ", " + styles + "},\n";
    }
    if (!pages.empty()) src += "constexpr ::orv::context::PageHashes kPages[] = {\n" + page_rows + "};\n\n";
    src += "constexpr ::orv::context::AssetTable kTable{" + symbol + ", kEntries, " +
           (script_hashes.empty() ? "{}" : "kScriptHashes") + ", " + (pages.empty() ? "{}" : "kPages") +
           "};\n\n} // namespace\n\n";
    std::string open_ns, close_ns;
    if (!scopes.empty()) {
        std::string joined;
        for (const auto& s : scopes)
            joined += (joined.empty() ? "" : "::") + s;
        open_ns = "namespace " + joined + " {\n";
        close_ns = "} // namespace " + joined + "\n";
    }
    src += open_ns + "const ::orv::context::AssetTable& " + name + "() { return kTable; }\n" + close_ns;
    write_if_changed(cpp, src);

    std::printf("embed_assets: %zu files, %zu bytes compressed\n", files.size(), blob.size());
    return 0;
}
