#include "git/keyword_search.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/text.hpp"

namespace orv::git {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxTerms = 8;
constexpr std::uintmax_t kMaxFileBytes = 524'288;
constexpr std::size_t kPreviewChars = 320;

constexpr std::string_view kStopWords[] = {
    "the",  "and",  "for",  "with", "that", "this", "from", "where", "what",     "which",  "have",
    "has",  "are",  "was",  "were", "but",  "not",  "you",  "your",  "all",      "any",    "can",
    "into", "show", "find", "list", "give", "tell", "look", "code",  "function", "method", "called"};

constexpr std::string_view kSourceExtensions[] = {"rs",   "ts",  "tsx",   "js",  "jsx",  "mjs",  "cjs", "py",    "go",
                                                  "java", "kt",  "swift", "c",   "cc",   "cpp",  "h",   "hpp",   "cs",
                                                  "rb",   "php", "lua",   "sh",  "ps1",  "psm1", "yml", "yaml",  "toml",
                                                  "json", "md",  "html",  "css", "scss", "sql",  "vue", "svelte"};

constexpr std::string_view kSkippedDirs[] = {"bin",    "obj",    ".git",   "dist",        "venv",
                                             "build",  ".next",  ".nuxt",  ".venv",       "target",
                                             "vendor", ".cache", ".turbo", "__pycache__", "node_modules"};

// Pieces between the characters `keep` rejects, empty pieces included.
template <class Keep> std::vector<std::string_view> pieces(std::string_view s, Keep keep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        std::uint32_t cp = text::next_codepoint(s, i);
        if (!keep(cp)) {
            out.push_back(s.substr(start, at - start));
            start = i;
        }
    }
    out.push_back(s.substr(start));
    return out;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_source_file(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string_view ext = std::string_view(name).substr(dot + 1);
    return std::any_of(std::begin(kSourceExtensions), std::end(kSourceExtensions),
                       [&](std::string_view e) { return ascii_iequal(ext, e); });
}

bool skipped_dir(const std::string& name) {
    // A name that is not text cannot be one of the skipped names.
    if (!text::is_valid_utf8(name)) return false;
    if (std::find(std::begin(kSkippedDirs), std::end(kSkippedDirs), name) != std::end(kSkippedDirs)) return true;
    return !name.empty() && name.front() == '.' && name != ".github";
}

std::string preview_of(std::string_view line) {
    std::string_view t = text::trim_unicode_ws(line);
    std::size_t i = 0, chars = 0;
    while (i < t.size() && chars < kPreviewChars) {
        text::next_codepoint(t, i);
        ++chars;
    }
    if (i >= t.size()) return std::string(t);
    return std::string(t.substr(0, i)) + "...";
}

float score_line(const std::string& lowered, const std::vector<std::string>& terms, const std::string& phrase) {
    float score = 0;
    std::vector<std::string_view> words;
    bool words_ready = false;
    for (const auto& term : terms) {
        if (lowered.find(term) == std::string::npos) continue;
        score += 1.0f;
        if (!words_ready) {
            words = pieces(lowered, text::is_unicode_alnum);
            words_ready = true;
        }
        if (std::find(words.begin(), words.end(), term) != words.end()) score += 0.5f;
    }
    if (lowered.find(phrase) != std::string::npos) score += 1.5f;
    return score;
}

std::string relative_text(const fs::path& file, const fs::path& root) {
    std::string f = file.string(), r = root.string();
    std::string out = f;
    if (!r.empty() && f.size() > r.size() && f.compare(0, r.size(), r) == 0) {
        std::size_t cut = r.size();
        if (r.back() != '/' && f[cut] == '/') ++cut;
        if (r.back() == '/' || f[r.size()] == '/') out = f.substr(cut);
    }
    std::replace(out.begin(), out.end(), '\\', '/');
    return text::from_utf8_lossy(out);
}

} // namespace

std::vector<std::string> search_terms_from_query(std::string_view question) {
    std::vector<std::string> terms;
    auto word_char = [](std::uint32_t cp) { return cp == '_' || cp == '-' || text::is_unicode_alnum(cp); };
    for (std::string_view piece : pieces(question, word_char)) {
        if (piece.size() < 3) continue;
        std::string w = text::to_lower_unicode(piece);
        if (std::find(std::begin(kStopWords), std::end(kStopWords), w) != std::end(kStopWords)) continue;
        if (std::find(terms.begin(), terms.end(), w) != terms.end()) continue;
        terms.push_back(std::move(w));
        if (terms.size() == kMaxTerms) break;
    }
    if (terms.empty()) terms.push_back(text::to_lower_unicode(text::trim_unicode_ws(question)));
    return terms;
}

void source_files_walk(const fs::path& root, std::vector<fs::path>& out) {
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec) return; // an unreadable folder contributes nothing
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        fs::file_status st = entry.symlink_status(ec);
        if (ec) continue;
        if (fs::is_directory(st)) {
            if (!skipped_dir(name)) source_files_walk(entry.path(), out);
        } else if (fs::is_regular_file(st) && is_source_file(name)) {
            std::uintmax_t size = entry.file_size(ec);
            if (!ec && size <= kMaxFileBytes) out.push_back(entry.path());
        }
    }
}

std::vector<LiteralHit> keyword_line_search(const fs::path& root, std::string_view repo_name,
                                            const std::vector<std::string>& terms, std::size_t limit) {
    std::vector<LiteralHit> hits;
    if (limit == 0) return hits;
    std::vector<fs::path> files;
    source_files_walk(root, files);
    std::string phrase;
    for (std::size_t i = 0; i < terms.size(); ++i)
        phrase += (i ? " " : "") + terms[i];
    std::string root_text = text::from_utf8_lossy(root.string());

    for (const auto& file : files) {
        if (hits.size() >= limit) break;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || !text::is_valid_utf8(content)) continue;
        std::string rel = relative_text(file, root);
        std::size_t start = 0;
        std::uint32_t number = 0;
        while (start < content.size() && hits.size() < limit) {
            std::size_t nl = content.find('\n', start);
            std::string_view line =
                std::string_view(content).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            start = nl == std::string::npos ? content.size() : nl + 1;
            if (nl != std::string::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++number;
            float score = score_line(text::to_lower_unicode(line), terms, phrase);
            if (score > 0) hits.push_back({root_text, std::string(repo_name), rel, number, preview_of(line), score});
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const LiteralHit& a, const LiteralHit& b) { return a.score > b.score; });
    if (hits.size() > limit) hits.resize(limit);
    return hits;
}

} // namespace orv::git
