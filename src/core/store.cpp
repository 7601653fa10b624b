#include "core/store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/log.hpp"
#include "core/text.hpp"

namespace orv {
namespace {

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(AppError::io_errno(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// The process's umask, read without changing it (umask(2) cannot only read it).
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 077;
}

// `mode_from`, when it exists, lends its permissions to the new file.
Result<void> write_synced(const fs::path& path, const fs::path& mode_from, std::string_view bytes) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return fail(AppError::io_errno(errno));
    struct stat st {};
    if (::stat(mode_from.c_str(), &st) == 0) (void)::fchmod(fd.get(), st.st_mode & 07777);
    ORV_TRY(write_all(fd.get(), bytes));
    if (::fsync(fd.get()) != 0) return fail(AppError::io_errno(errno));
    if (fd.close() != 0) return fail(AppError::io_errno(errno));
    return {};
}

// The written file, renamed over the target, still open.
Result<UniqueFd> replace_file(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode) {
    std::string tmp = target.string() + ".tmp.XXXXXX";
    UniqueFd fd(::mkostemp(tmp.data(), O_CLOEXEC));
    if (!fd) return fail(AppError::io_errno(errno));
    auto written = [&]() -> Result<void> {
        if (!mode) {
            struct stat st {};
            mode = ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~current_umask();
        }
        if (::fchmod(fd.get(), *mode) != 0) return fail(AppError::io_errno(errno));
        ORV_TRY(write_all(fd.get(), bytes));
        if (::fsync(fd.get()) != 0) return fail(AppError::io_errno(errno));
        if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(AppError::io_errno(errno));
        return {};
    }();
    if (!written) {
        ::unlink(tmp.c_str());
        return fail(std::move(written).error());
    }
    // The rename is only durable once the folder's entry is on disk; some file systems cannot
    // flush a folder, and the new content is in place either way, so a failure here is not one.
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    UniqueFd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d) (void)::fsync(d.get());
    return fd;
}

} // namespace

Result<void> write_file_atomic(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode) {
    ORV_TRY(replace_file(target, bytes, mode));
    return {};
}

Result<void> write_file_synced(const fs::path& path, std::string_view bytes) { return write_synced(path, path, bytes); }

Result<void> append_to_file(const fs::path& path, std::string_view bytes, mode_t mode) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode));
    if (!fd) return fail(AppError::io_errno(errno));
    ssize_t n;
    do
        n = ::write(fd.get(), bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) return fail(AppError::io_errno(errno));
    // A regular file takes an append whole or fails; a short one means the disk is full.
    if (static_cast<std::size_t>(n) != bytes.size()) return fail(AppError::io_errno(ENOSPC));
    return {};
}

Result<std::string> read_to_end(int fd) {
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(AppError::io_errno(errno));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

Result<std::string> read_text_file(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(AppError::io_errno(errno));
    auto out = ORV_TRY(read_to_end(fd.get()));
    if (!text::is_valid_utf8(out)) return fail(AppError::io("stream did not contain valid UTF-8"));
    return out;
}

bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

namespace store {

FileMark FileMark::of(UniqueFd fd) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return FileMark();
    FileMark m = of(st);
    m.fd_ = std::move(fd);
    return m;
}

FileMark FileMark::of(const struct stat& st) {
    FileMark m(Kind::File);
    m.st_ = st;
    return m;
}

bool FileMark::still(const fs::path& path) const {
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return errno == ENOENT ? kind_ == Kind::Missing : kind_ == Kind::Unknown;
    return kind_ == Kind::File && now.st_dev == st_.st_dev && now.st_ino == st_.st_ino && now.st_size == st_.st_size &&
           now.st_mtim.tv_sec == st_.st_mtim.tv_sec && now.st_mtim.tv_nsec == st_.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == st_.st_ctim.tv_sec && now.st_ctim.tv_nsec == st_.st_ctim.tv_nsec;
}

Result<FileLock> FileLock::acquire(const fs::path& target) {
    const std::string path = target.string() + ".lock";
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // A lock file this process may not write (another user's, a read-only copy) still locks.
    if (!fd && errno == EACCES) fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) return fail(AppError::io_errno(errno));
    while (::flock(fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) return fail(AppError::io_errno(errno));
    return FileLock(std::move(fd));
}

FileLock::~FileLock() {
    // Unlocked explicitly: a child forked meanwhile may still share the descriptor until it execs.
    if (fd_) (void)::flock(fd_.get(), LOCK_UN);
}

namespace detail {

void log_load_failure(std::string_view target, FailureLevel level, std::string_view text, const AppError& e) {
    auto& l = log::target(target);
    if (level == FailureLevel::Warn)
        l.warn("{}{}", text, e.display());
    else
        l.debug("{}{}", text, e.display());
}

void set_aside_unreadable(const fs::path& path, std::string_view target) {
    // An earlier damaged copy is kept too: the first free name of <name>.unreadable, .unreadable.1, ...
    fs::path aside = path;
    aside += ".unreadable";
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = path;
        aside += ".unreadable." + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    // A damaged file may still hold what its owner never meant for other users' eyes.
    if (!ec && ::chmod(aside.c_str(), 0600) != 0)
        log::target(target).warn("could not make {} private: {}", aside.string(), std::strerror(errno));
    if (ec)
        log::target(target).warn("could not keep the unreadable {} aside: {}", path.string(),
                                 AppError::io(ec).display());
    else
        log::target(target).warn("kept the unreadable {} as {}", path.string(), aside.string());
}

Snapshot read_snapshot(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        const int err = errno;
        if (err == ENOENT) return {FileMark::missing(), std::string()};
        // Not readable, yet perhaps there: marked by its metadata, so that it is not read (and
        // its failure logged) again until it changes.
        struct stat st {};
        return {::stat(path.c_str(), &st) == 0 ? FileMark::of(st) : FileMark::unknown(), fail(AppError::io_errno(err))};
    }
    auto text = read_to_end(fd.get());
    if (text && !text::is_valid_utf8(*text)) text = fail(AppError::io("stream did not contain valid UTF-8"));
    return {FileMark::of(std::move(fd)), std::move(text)};
}

// Temporary files of this target that a writer killed mid-save left behind. Only a holder of the
// store's lock calls this, and every writer of a store file holds it, so none of them is in use.
void remove_stale_temporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp.";
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0) {
            std::error_code gone;
            fs::remove(it->path(), gone);
        }
    }
}

Result<FileMark> write_marked(const fs::path& target, std::string_view bytes) {
    remove_stale_temporaries(target);
    auto fd = ORV_TRY(replace_file(target, bytes, std::nullopt));
    return FileMark::of(std::move(fd));
}

} // namespace detail
} // namespace store
} // namespace orv
