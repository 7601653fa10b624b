// The summary of a repository's Git LFS use. Everything degrades to a default; nothing fails.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/index_ops.hpp"
#include "repo/lfs.hpp"
#include "repo/lib_helpers.hpp"

ORV_LOG_TARGET("orvane_lib::repo::lfs")

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

// LFS pointers are about 130 bytes; anything larger is content.
constexpr git_object_size_t kPointerMax = 1024;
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

struct Scan {
    git_repository* repo = nullptr;
    git_odb* odb = nullptr;
    fs::path store;
    std::uint64_t blobs = 0;
    bool stop = false;
    std::map<std::string, LfsExtensionStat> by_ext;
    std::uint64_t missing = 0;
};

int lfs_pointer_scan(const char*, const git_tree_entry* entry, void* payload) {
    auto* s = static_cast<Scan*>(payload);
    if (s->stop) return -1;
    if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB) return 0;
    if (++s->blobs > kBlobBudget) {
        s->stop = true;
        return -1;
    }
    const char* name = git_tree_entry_name(entry);
    if (!name || !text::is_valid_utf8(name)) return 0;
    // The header gives the size without inflating large content.
    std::size_t size = 0;
    git_object_t type{};
    if (git_odb_read_header(&size, &type, s->odb, git_tree_entry_id(entry)) < 0) return 0;
    if (size > kPointerMax) return 0;
    git_blob* raw = nullptr;
    if (git_blob_lookup(&raw, s->repo, git_tree_entry_id(entry)) < 0) return 0;
    git::Blob blob(raw);
    std::string_view bytes(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                           static_cast<std::size_t>(git_blob_rawsize(blob.get())));
    auto pointer = lfs_pointer_parse(bytes);
    if (!pointer) return 0;
    auto key = git::file_extension_key(name);
    auto& stat = s->by_ext[key];
    stat.ext = key;
    ++stat.count;
    stat.size_bytes += pointer->size;
    std::error_code ec;
    if (!fs::is_regular_file(object_file(s->store, pointer->oid), ec)) ++s->missing;
    return 0;
}

void scan_head(git_repository* repo, const fs::path& store, LfsStatus& out) {
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo, "HEAD^{tree}") < 0) return;
    git::Object tree(raw);
    git_odb* raw_odb = nullptr;
    if (git_repository_odb(&raw_odb, repo) < 0) return;
    git::Owned<git_odb, git_odb_free> odb(raw_odb);
    Scan scan;
    scan.repo = repo;
    scan.odb = odb.get();
    scan.store = store;
    if (git_tree_walk(reinterpret_cast<git_tree*>(tree.get()), GIT_TREEWALK_PRE, lfs_pointer_scan, &scan) < 0) {
        lg().debug("LFS pointer scan ended early after {} blobs", scan.blobs);
        return;
    }
    out.missing_objects = scan.missing;
    for (auto& [key, stat] : scan.by_ext)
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
    auto repo = git::git_open_repo(path);
    if (!repo) {
        lg().debug("no LFS summary for {}: {}", path, repo.error().display());
        return {};
    }
    const char* workdir = git_repository_workdir(repo->get());
    if (!workdir) return {};
    const fs::path gitdir(git_repository_path(repo->get()));
    const fs::path store = gitdir / "lfs" / "objects";

    LfsStatus s;
    if (auto attrs = read_utf8(fs::path(workdir) / ".gitattributes")) s.patterns = lfs_attribute_patterns(*attrs);
    const bool store_is_dir = is_dir_following_links(store);
    if (s.patterns.empty() && !store_is_dir) {
        auto hook = read_utf8(gitdir / "hooks" / "pre-push");
        if (!hook ||
            (hook->find("git lfs pre-push") == std::string::npos && hook->find("lfs hook") == std::string::npos))
            return {};
    }
    s.enabled = true;
    if (store_is_dir) walk_store(store, s);
    scan_head(repo->get(), store, s);
    return s;
}

} // namespace orv::repo
