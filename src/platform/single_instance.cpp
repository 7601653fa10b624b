#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>

#include "core/codec.hpp"
#include "core/log.hpp"
#include "runtime/runtime.hpp"

ORV_LOG_TARGET("orvane_lib::platform::single_instance")

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

struct Handover {
    std::vector<std::string> argv;
    std::string cwd;
};
ORV_RECORD(Handover, field("argv", &Handover::argv), field("cwd", &Handover::cwd));

// A running instance that does not answer within this is taken as hung.
constexpr int kReplyTimeoutMs = 5000;
constexpr std::size_t kMaxMessageBytes = 1u << 20;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

AppError sys_error(const std::string& what) { return AppError::other(what + ": " + std::strerror(errno)); }

fs::path socket_path(std::string_view identifier) {
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if (runtime_dir && *runtime_dir) return fs::path(runtime_dir) / (std::string(identifier) + ".sock");
    return fs::path("/tmp") / (std::string(identifier) + "-" + std::to_string(geteuid()) + ".sock");
}

Result<sockaddr_un> address_of(const fs::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string& s = path.native();
    if (s.size() >= sizeof addr.sun_path) return fail(AppError::other("socket path too long: " + s));
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return addr;
}

// Only a process of the same user may hand over or take arguments.
bool peer_is_same_user(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Reads up to a newline; false on time-out, end of stream before it, or an oversized message.
bool read_line(int fd, std::string& out) {
    out.clear();
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, kReplyTimeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        ssize_t got = ::recv(fd, buf, sizeof buf, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out.append(buf, static_cast<std::size_t>(got));
        if (auto nl = out.find('\n'); nl != std::string::npos) {
            out.resize(nl);
            return true;
        }
        if (out.size() > kMaxMessageBytes) return false;
    }
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// True when a running instance took the arguments; false when nobody listens at `path`.
Result<bool> hand_over(const fs::path& path, const sockaddr_un& addr, const Handover& message) {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fail(sys_error("single-instance socket"));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT) return false;
        return fail(sys_error("could not reach the running instance at " + path.string()));
    }
    if (!peer_is_same_user(fd.get()))
        return fail(AppError::other("the single-instance socket " + path.string() + " belongs to another user"));
    std::string reply;
    if (!write_all(fd.get(), json::to_text(codec::encode(message)) + "\n") || !read_line(fd.get(), reply) ||
        reply != "ok")
        return fail(AppError::other("the running instance did not take the arguments"));
    return true;
}

class SocketGuard final : public SingleInstance {
public:
    SocketGuard(Fd listen_fd, fs::path path, ino_t inode)
        : listen_fd_(std::move(listen_fd)), stop_fd_(eventfd(0, EFD_CLOEXEC)), path_(std::move(path)), inode_(inode) {}

    ~SocketGuard() override {
        if (done_.valid()) {
            std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(stop_fd_.get(), &one, sizeof one);
            done_.wait();
        }
        // Remove the file only while it is still ours: a later instance may have replaced it.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
    }

    void listen(OnSecondLaunch handler) override {
        if (done_.valid() || !stop_fd_) return;
        auto done = std::make_shared<std::promise<void>>();
        done_ = done->get_future();
        runtime::spawn_blocking([this, done, handler = std::move(handler)] {
            accept_loop(handler);
            done->set_value();
        });
    }

private:
    void accept_loop(const OnSecondLaunch& handler) {
        for (;;) {
            pollfd fds[2] = {{listen_fd_.get(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}};
            int n = poll(fds, 2, -1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                lg().error("single instance: waiting for second launches failed: {}", std::strerror(errno));
                return;
            }
            if (fds[1].revents & POLLIN) return;
            if (!(fds[0].revents & POLLIN)) continue;
            Fd conn(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!conn) continue;
            if (!peer_is_same_user(conn.get())) {
                lg().warn("single instance: refused a connection from another user");
                continue;
            }
            std::string line;
            if (!read_line(conn.get(), line)) {
                lg().warn("single instance: a second launch sent no complete message");
                continue;
            }
            auto message = codec::decode_text<Handover>(line);
            if (!message) {
                lg().warn("single instance: unreadable message from a second launch: {}", message.error().detail());
                continue;
            }
            handler(std::move(message->argv), std::move(message->cwd));
            if (!write_all(conn.get(), "ok\n")) lg().debug("single instance: the second launch left before the answer");
        }
    }

    Fd listen_fd_;
    Fd stop_fd_;
    fs::path path_;
    ino_t inode_;
    std::future<void> done_;
};

} // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::acquire(std::string_view identifier,
                                                                const std::vector<std::string>& argv,
                                                                const std::filesystem::path& cwd) {
    const fs::path path = socket_path(identifier);
    auto addr = address_of(path);
    if (!addr) return fail(addr.error());

    // Two launches at once must not both find the socket stale and both bind.
    const std::string lock_path = path.string() + ".lock";
    Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) return fail(sys_error("could not open " + lock_path));
    struct stat lock_st {};
    if (::fstat(lock.get(), &lock_st) != 0 || lock_st.st_uid != geteuid())
        return fail(AppError::other(lock_path + " belongs to another user"));
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return fail(sys_error("could not lock " + lock_path));

    auto handed = hand_over(path, *addr, Handover{argv, cwd.string()});
    if (!handed) return fail(handed.error());
    if (*handed) return std::unique_ptr<SingleInstance>();

    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        // Left behind by an instance that ended without cleaning up; only ever remove our own socket.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            return fail(AppError::other(path.string() + " is not a socket of this user"));
        lg().info("single instance: removing the stale socket {}", path.string());
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(sys_error("could not remove " + path.string()));
    }

    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fail(sys_error("single-instance socket"));
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0)
        return fail(sys_error("could not bind " + path.string()));
    // Before listen(): nobody can connect yet while the mode is still the umask's.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0) {
        ::unlink(path.c_str());
        return fail(sys_error("could not restrict " + path.string()));
    }
    if (::listen(fd.get(), 16) != 0) {
        ::unlink(path.c_str());
        return fail(sys_error("could not listen on " + path.string()));
    }
    return std::unique_ptr<SingleInstance>(new SocketGuard(std::move(fd), path, st.st_ino));
}

} // namespace orv::platform
