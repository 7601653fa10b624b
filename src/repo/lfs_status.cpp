// The summary of a repository's Git LFS use. Everything degrades to a default; nothing fails.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/index_ops.hpp"
#include "git/lfs_pointers.hpp"
#include "git/repository.hpp"
#include "repo/lfs.hpp"

ORV_LOG_TARGET("orvane_lib::repo::lfs")

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

// The HEAD scan gives up on very large trees rather than answer part of them.
constexpr std::uint64_t kBlobBudget = 49999;
constexpr std::size_t kTopExtensions = 5;

std::optional<std::string> read_utf8(const fs::path& file) {
    auto text = read_text_file(file);
    if (!text) return std::nullopt;
    return std::move(*text);
}

bool is_dir_following_links(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Regular files only; links below the store are neither followed nor counted.
void walk_store(const fs::path& dir, LfsStatus& s) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
        if (ec) return;
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            walk_store(it->path(), s);
        } else if (S_ISREG(st.st_mode)) {
            ++s.object_count;
            s.total_size_bytes += static_cast<std::uint64_t>(st.st_size);
        }
    }
}

fs::path object_file(const fs::path& store, const std::string& oid) {
    std::string a = oid.size() >= 2 ? oid.substr(0, 2) : std::string();
    std::string b = oid.size() >= 4 ? oid.substr(2, 2) : std::string();
    return store / a / b / oid;
}

// The pointers at HEAD: counts and declared sizes by extension (the largest few kept), and
// how many have no object in the store. A HEAD that cannot be read whole leaves both out.
void scan_head(std::string_view path, const fs::path& store, LfsStatus& out) {
    auto pointers = git::git_head_lfs_pointers(path, kBlobBudget);
    if (!pointers) return;
    std::map<std::string, LfsExtensionStat> by_ext;
    for (const auto& file : *pointers) {
        auto key = git::file_extension_key(file.name);
        auto& stat = by_ext[key];
        stat.ext = key;
        ++stat.count;
        stat.size_bytes += file.pointer.size;
        std::error_code ec;
        if (!fs::is_regular_file(object_file(store, file.pointer.oid), ec)) ++out.missing_objects;
    }
    for (auto& [key, stat] : by_ext)
        out.top_extensions.push_back(std::move(stat));
    std::stable_sort(out.top_extensions.begin(), out.top_extensions.end(),
                     [](const LfsExtensionStat& a, const LfsExtensionStat& b) { return a.size_bytes > b.size_bytes; });
    if (out.top_extensions.size() > kTopExtensions) out.top_extensions.resize(kTopExtensions);
}

} // namespace

std::vector<std::string> lfs_attribute_patterns(std::string_view attributes) {
    std::vector<std::string> out;
    for (auto raw : text::split(attributes, '\n')) {
        auto line = text::trim_unicode_ws(raw);
        if (line.empty() || line.front() == '#' || line.find("filter=lfs") == std::string_view::npos) continue;
        std::size_t i = 0;
        while (i < line.size()) {
            std::size_t at = i;
            if (text::is_unicode_ws(text::next_codepoint(line, i))) {
                i = at;
                break;
            }
        }
        std::string pattern(line.substr(0, i));
        if (std::find(out.begin(), out.end(), pattern) == out.end()) out.push_back(std::move(pattern));
    }
    return out;
}

LfsStatus repo_lfs_status(std::string_view path) {
    auto folders = git::git_repo_folders(path);
    if (!folders) {
        lg().debug("no LFS summary for {}: {}", path, folders.error().display());
        return {};
    }
    if (!folders->workdir) return {};
    const fs::path& gitdir = folders->git_dir;
    const fs::path store = gitdir / "lfs" / "objects";

    LfsStatus s;
    if (auto attrs = read_utf8(*folders->workdir / ".gitattributes")) s.patterns = lfs_attribute_patterns(*attrs);
    const bool store_is_dir = is_dir_following_links(store);
    if (s.patterns.empty() && !store_is_dir) {
        auto hook = read_utf8(gitdir / "hooks" / "pre-push");
        if (!hook ||
            (hook->find("git lfs pre-push") == std::string::npos && hook->find("lfs hook") == std::string::npos))
            return {};
    }
    s.enabled = true;
    if (store_is_dir) walk_store(store, s);
    scan_head(path, store, s);
    return s;
}

} // namespace orv::repo
