#include "core/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/log.hpp"
#include "core/text.hpp"

namespace orv {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the failure (a late write error can surface here).
    int close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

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

// `mode_from`, when it exists, lends its permissions to the new file.
Result<void> write_synced(const fs::path& path, const fs::path& mode_from, std::string_view bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return fail(AppError::io_errno(errno));
    struct stat st {};
    if (::stat(mode_from.c_str(), &st) == 0) (void)::fchmod(fd.get(), st.st_mode & 07777);
    ORV_TRY(write_all(fd.get(), bytes));
    if (::fsync(fd.get()) != 0) return fail(AppError::io_errno(errno));
    if (fd.close() != 0) return fail(AppError::io_errno(errno));
    return {};
}

} // namespace

Result<void> write_file_atomic(const fs::path& target, std::string_view bytes) {
    fs::path tmp = target;
    tmp += ".tmp";
    if (auto r = write_synced(tmp, target, bytes); !r) {
        ::unlink(tmp.c_str());
        return r;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(AppError::io_errno(err));
    }
    // The rename is only durable once the folder's entry is on disk; some file systems cannot
    // flush a folder, and the new content is in place either way, so a failure here is not one.
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) (void)::fsync(d.get());
    return {};
}

Result<void> write_file_synced(const fs::path& path, std::string_view bytes) { return write_synced(path, path, bytes); }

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
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail(AppError::io_errno(errno));
    auto out = ORV_TRY(read_to_end(fd.get()));
    if (!text::is_valid_utf8(out)) return fail(AppError::io("stream did not contain valid UTF-8"));
    return out;
}

bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

namespace store::detail {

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
    if (ec)
        log::target(target).warn("could not keep the unreadable {} aside: {}", path.string(),
                                 AppError::io(ec).display());
    else
        log::target(target).warn("kept the unreadable {} as {}", path.string(), aside.string());
}

} // namespace store::detail
} // namespace orv
