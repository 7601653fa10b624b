#include "git/file_read.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/base64.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/readable_index.hpp"

namespace orv::git {

namespace {

std::string blob_bytes(const git_blob* blob) {
    return std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                       static_cast<std::size_t>(git_blob_rawsize(blob)));
}

std::optional<std::string> index_blob(git_repository* repo, const std::string& path, Result<void>& error) {
    auto view = ReadableIndex::attach(repo);
    if (!view) {
        error = fail(view.error());
        return std::nullopt;
    }
    git_index* raw = nullptr;
    if (int rc = git_repository_index(&raw, repo); rc < 0) {
        error = fail(error_from(rc));
        return std::nullopt;
    }
    Index index(raw);
    const git_index_entry* entry = git_index_get_bypath(index.get(), path.c_str(), 0);
    if (!entry) return std::nullopt;
    git_blob* blob = nullptr;
    if (git_blob_lookup(&blob, repo, &entry->id) != 0) return std::nullopt;
    Blob owned(blob);
    return blob_bytes(blob);
}

// HEAD's version of the path: nothing when HEAD has no tree, the path is not in it or is not
// a file; a file whose object cannot be loaded is an error.
Result<std::optional<std::string>> head_blob(git_repository* repo, const std::string& path) {
    git_object* obj = nullptr;
    if (git_revparse_single(&obj, repo, "HEAD^{tree}") != 0) return std::optional<std::string>();
    Tree tree(reinterpret_cast<git_tree*>(obj));
    git_tree_entry* raw = nullptr;
    if (git_tree_entry_bypath(&raw, tree.get(), path.c_str()) != 0) return std::optional<std::string>();
    TreeEntry entry(raw);
    if (git_tree_entry_type(entry.get()) != GIT_OBJECT_BLOB) return std::optional<std::string>();
    git_object* blob = nullptr;
    ORV_TRY(check(git_tree_entry_to_object(&blob, repo, entry.get())));
    Object owned(blob);
    return std::optional<std::string>(blob_bytes(reinterpret_cast<git_blob*>(blob)));
}

std::optional<std::string> workdir_file(git_repository* repo, const std::string& path) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir) return std::nullopt;
    std::ifstream in(std::string(workdir) + path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

std::string binary_pair_mime(std::string_view path) {
    std::string ext(path.substr(path.rfind('.') == std::string_view::npos ? 0 : path.rfind('.') + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "bmp") return "image/bmp";
    if (ext == "ico") return "image/x-icon";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "webp") return "image/webp";
    if (ext == "avif") return "image/avif";
    return "application/octet-stream";
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> image_dimensions(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // The loader must be closed even after a failed write; only a clean close means it decoded.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> out;
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    bool vector = format && gdk_pixbuf_format_is_scalable(format);
    if (ok && !vector) {
        if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
            int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
            if (w > 0 && h > 0) out.emplace(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
        }
    }
    g_object_unref(loader);
    return out;
}

Result<BinaryPairView> git_binary_file_pair(std::string_view repo_path, std::string_view file_path, bool staged) {
    if (file_path.find("..") != std::string_view::npos) return fail(AppError::invalid("path traversal rejected"));
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::string path(file_path);

    std::optional<std::string> original, modified;
    Result<void> index_error;
    if (staged) {
        original = ORV_TRY(head_blob(repo.get(), path));
        modified = index_blob(repo.get(), path, index_error);
    } else {
        original = index_blob(repo.get(), path, index_error);
        modified = workdir_file(repo.get(), path);
    }
    if (!index_error) return fail(index_error.error());

    BinaryPairView v;
    v.original_size = original ? original->size() : 0;
    v.modified_size = modified ? modified->size() : 0;
    v.identical = (!original && !modified) || (original && modified && *original == *modified);
    v.differs = !v.identical;
    v.mime = binary_pair_mime(path);
    if (original) {
        if (auto d = image_dimensions(*original)) std::tie(v.original_width, v.original_height) = *d;
        v.original_base64 = base64::encode(*original);
    }
    if (modified) {
        if (auto d = image_dimensions(*modified)) std::tie(v.modified_width, v.modified_height) = *d;
        v.modified_base64 = base64::encode(*modified);
    }
    return v;
}

Result<std::optional<std::string>> git_head_blob_bytes(std::string_view repo_path, std::string_view file_path) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    return head_blob(repo.get(), std::string(file_path));
}

Result<std::optional<std::string>> git_index_blob_bytes(std::string_view repo_path, std::string_view file_path) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    Result<void> error;
    std::optional<std::string> bytes = index_blob(repo.get(), std::string(file_path), error);
    if (!error) return fail(error.error());
    return bytes;
}

Result<std::string> git_file_text_at_revision(std::string_view repo_path, std::string_view file_path,
                                              std::string_view revision) {
    std::string rev(text::trim_unicode_ws(revision));
    if (rev.empty()) rev = "HEAD";
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    git_object* raw = nullptr;
    ORV_TRY(check(git_revparse_single(&raw, repo.get(), rev.c_str())));
    Object obj(raw);
    git_object* peeled = nullptr;
    ORV_TRY(check(git_object_peel(&peeled, obj.get(), GIT_OBJECT_COMMIT)));
    Commit commit(reinterpret_cast<git_commit*>(peeled));
    git_tree* tree_raw = nullptr;
    ORV_TRY(check(git_commit_tree(&tree_raw, commit.get())));
    Tree tree(tree_raw);

    std::string path(file_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.front() == '/') return fail(AppError::git("path must be relative"));
    git_tree_entry* entry_raw = nullptr;
    ORV_TRY(check(git_tree_entry_bypath(&entry_raw, tree.get(), path.c_str())));
    TreeEntry entry(entry_raw);
    git_blob* blob = nullptr;
    ORV_TRY(check(git_blob_lookup(&blob, repo.get(), git_tree_entry_id(entry.get()))));
    Blob owned(blob);
    return text::from_utf8_lossy(blob_bytes(blob));
}

} // namespace orv::git
