#include "repo/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/base64.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/worktree_path.hpp"
#include "repo/view_language.hpp"

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBinaryReason = "binary content detected (null bytes found)";

struct ImageType {
    std::string_view ext;
    std::string_view mime;
};
constexpr ImageType kImageTypes[] = {
    {"png", "image/png"},   {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},  {"gif", "image/gif"},
    {"webp", "image/webp"}, {"bmp", "image/bmp"},  {"ico", "image/x-icon"}, {"svg", "image/svg+xml"},
};

// The system's canonical path; a NUL character would cut the path short, so it never resolves.
fs::path canonical(const std::string& p, std::error_code& ec) {
    if (p.find('\0') != std::string::npos) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    return fs::canonical(p, ec);
}

std::string relative_text(const fs::path& full, const fs::path& root) {
    if (!path_within(full, root)) return "";
    std::string out;
    auto c = full.begin();
    for (auto r = root.begin(); r != root.end(); ++r)
        ++c;
    for (; c != full.end(); ++c) {
        if (!out.empty()) out += '/';
        out += text::from_utf8_lossy(c->native());
    }
    return out;
}

// Whether the first `limit` bytes hold a NUL; a failed read keeps what was read before it.
Result<bool> starts_binary(const fs::path& p, std::size_t limit) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(AppError::io_errno(errno));
    std::string buf(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        ssize_t n = ::read(fd, buf.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return buf.find('\0', 0) < got;
}

// The system's reason as every io error of the program words it.
std::string reason(const std::error_code& ec) { return AppError::io(ec).payload(); }

Result<fs::path> canonical_root(std::string_view repo) {
    std::error_code ec;
    fs::path root = canonical(std::string(repo), ec);
    if (ec) return fail(AppError::other("cannot canonicalize repo path: " + reason(ec)));
    return root;
}

} // namespace

std::string with_forward_slashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool path_within(const fs::path& child, const fs::path& root) {
    auto c = child.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++c)
        if (c == child.end() || *c != *r) return false;
    return true;
}

Result<std::string> read_file_bytes(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(AppError::io_errno(errno));
    auto out = read_to_end(fd);
    ::close(fd);
    return out;
}

std::string file_name_extension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return "";
    return text::to_lower_unicode(name.substr(dot + 1));
}

Result<fs::path> resolve_in_repo(std::string_view repo, std::string_view rel) {
    std::error_code ec;
    fs::path root = canonical(std::string(repo), ec);
    if (ec) return fail(AppError::other("cannot canonicalize repo path '" + std::string(repo) + "': " + reason(ec)));
    const std::string copy = with_forward_slashes(rel);
    auto escapes = [&] { return fail(AppError::invalid("path '" + std::string(rel) + "' escapes the repo root")); };
    if (!copy.empty() && copy.front() == '/') return escapes();
    for (auto part : text::split(copy, '/'))
        if (part == "..") return escapes();
    fs::path resolved = canonical((root / copy).string(), ec);
    if (ec) return fail(AppError::other("path '" + copy + "' not found: " + reason(ec)));
    // A link inside the repository may point anywhere.
    if (!path_within(resolved, root)) return escapes();
    // Even inside, a linked folder on the way is not followed, as git follows none.
    ORV_TRY(git::git_worktree_path_check(root.string(), copy));
    return resolved;
}

Result<ViewFileResult> view_file_read(std::string_view repo, std::string_view rel_in) {
    const std::string rel(rel_in);
    fs::path file = ORV_TRY(resolve_in_repo(repo, rel));
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return fail(AppError::io_errno(errno));
    if (!S_ISREG(st.st_mode)) return fail(AppError::invalid("not a regular file: " + file.string()));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::string ext = file_name_extension(file.filename().native());

    for (const auto& image : kImageTypes) {
        if (image.ext != ext) continue;
        if (size > kViewImageLimit) return ViewFileResult(ViewTooLarge{rel, size});
        std::string bytes = ORV_TRY(read_file_bytes(file));
        return ViewFileResult(ViewImage{rel, size, std::string(image.mime), base64::encode(bytes)});
    }
    if (size > kViewFileLimit) return ViewFileResult(ViewTooLarge{rel, size});
    if (ORV_TRY(starts_binary(file, std::min<std::uint64_t>(size, kViewNulProbe))))
        return ViewFileResult(ViewBinary{rel, size, std::string(kBinaryReason)});
    std::string bytes = ORV_TRY(read_file_bytes(file));
    return ViewFileResult(ViewText{rel, size, view_language_for_extension(ext), text::from_utf8_lossy(bytes), false});
}

Result<DirListing> browse_dir_list(std::string_view repo, std::string_view rel) {
    const bool at_root = rel.empty() || rel == ".";
    fs::path folder = at_root ? ORV_TRY(canonical_root(repo)) : ORV_TRY(resolve_in_repo(repo, rel));
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail(AppError::invalid("not a directory: " + folder.string()));
    fs::path root = ORV_TRY(canonical_root(repo));

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return fail(AppError::io_errno(errno));
    DirListing out;
    out.rel_path = at_root ? "." : std::string(rel);
    for (;;) {
        errno = 0;
        const dirent* d = ::readdir(dir.get());
        if (!d) {
            if (errno != 0) return fail(AppError::io_errno(errno));
            break;
        }
        std::string_view raw(d->d_name);
        if (raw == "." || raw == ".." || raw == ".git") continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue; // removed while the folder was listed
            return fail(AppError::io_errno(errno));
        }
        // Links are never listed, even those that stay inside the repository.
        if (S_ISLNK(st.st_mode)) continue;
        DirEntry e;
        e.name = text::from_utf8_lossy(raw);
        e.rel_path = relative_text(folder / std::string(raw), root);
        e.is_dir = S_ISDIR(st.st_mode);
        e.size = e.is_dir ? 0 : static_cast<std::uint64_t>(st.st_size);
        e.modified = st.st_mtim.tv_sec > 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : 0;
        out.entries.push_back(std::move(e));
    }
    std::vector<std::string> lowered;
    lowered.reserve(out.entries.size());
    for (const auto& e : out.entries)
        lowered.push_back(text::to_lower_unicode(e.name));
    std::vector<std::size_t> order(out.entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (out.entries[a].is_dir != out.entries[b].is_dir) return out.entries[a].is_dir;
        return lowered[a] < lowered[b];
    });
    std::vector<DirEntry> sorted;
    sorted.reserve(order.size());
    for (auto i : order)
        sorted.push_back(std::move(out.entries[i]));
    out.entries = std::move(sorted);
    return out;
}

} // namespace orv::repo
