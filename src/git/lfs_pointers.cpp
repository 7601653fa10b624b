#include "git/lfs_pointers.hpp"

#include <limits>

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"

ORV_LOG_TARGET("orvane_lib::git::lfs_pointers")

namespace orv::git {
namespace {

constexpr std::string_view kVersionLine = "version https://git-lfs.github.com/spec/v1";
// LFS pointers are about 130 bytes; anything larger is content.
constexpr git_object_size_t kPointerMax = 1024;

// Decimal digits with an optional leading "+", within 64 bits.
std::optional<std::uint64_t> parse_u64(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

struct Scan {
    git_repository* repo = nullptr;
    git_odb* odb = nullptr;
    std::uint64_t budget = 0;
    std::uint64_t blobs = 0;
    bool over_budget = false;
    std::vector<LfsPointerFile> found;
};

int scan_entry(const char*, const git_tree_entry* entry, void* payload) {
    auto* s = static_cast<Scan*>(payload);
    if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB) return 0;
    if (++s->blobs > s->budget) {
        s->over_budget = true;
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
    Blob blob(raw);
    std::string_view bytes(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                           static_cast<std::size_t>(git_blob_rawsize(blob.get())));
    if (auto pointer = lfs_pointer_parse(bytes)) s->found.push_back({name, std::move(*pointer)});
    return 0;
}

} // namespace

std::optional<LfsPointer> lfs_pointer_parse(std::string_view blob) {
    if (blob.size() < kVersionLine.size() || !text::starts_with(blob, kVersionLine) || !text::is_valid_utf8(blob))
        return std::nullopt;
    std::optional<std::string> oid;
    std::optional<std::uint64_t> size; // the last size line decides, valid or not
    for (auto line : text::split(blob, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (text::starts_with(line, "oid sha256:"))
            oid = std::string(text::trim_unicode_ws(line.substr(11)));
        else if (text::starts_with(line, "size "))
            size = parse_u64(text::trim_unicode_ws(line.substr(5)));
    }
    if (!oid || !size) return std::nullopt;
    return LfsPointer{std::move(*oid), *size};
}

std::optional<std::vector<LfsPointerFile>> git_head_lfs_pointers(std::string_view repo_path,
                                                                 std::uint64_t blob_budget) {
    auto repo = git_open_repo(repo_path);
    if (!repo) {
        lg().debug("no LFS pointer scan of {}: {}", repo_path, repo.error().display());
        return std::nullopt;
    }
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo->get(), "HEAD^{tree}") < 0) {
        lg().debug("no LFS pointer scan of {}: HEAD has no tree", repo_path);
        return std::nullopt;
    }
    Object tree(raw);
    git_odb* raw_odb = nullptr;
    if (git_repository_odb(&raw_odb, repo->get()) < 0) {
        lg().debug("no LFS pointer scan of {}: {}", repo_path, error_from(-1).display());
        return std::nullopt;
    }
    Owned<git_odb, git_odb_free> odb(raw_odb);
    Scan scan;
    scan.repo = repo->get();
    scan.odb = odb.get();
    scan.budget = blob_budget;
    if (git_tree_walk(reinterpret_cast<git_tree*>(tree.get()), GIT_TREEWALK_PRE, scan_entry, &scan) < 0) {
        lg().debug("LFS pointer scan of {} ended early after {} blobs{}", repo_path, scan.blobs,
                   scan.over_budget ? " (over the budget)" : "");
        return std::nullopt;
    }
    return std::move(scan.found);
}

} // namespace orv::git
