#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>

#include "core/codec.hpp"
#include "core/fd.hpp"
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

struct CallRequest {
    std::string command;
    Json payload;
};
ORV_RECORD(CallRequest, field("command", &CallRequest::command), field("payload", &CallRequest::payload));

// The one message of a connection: a second launch's arguments, or a command to run.
struct Message {
    std::optional<std::vector<std::string>> argv;
    std::optional<std::string> cwd;
    std::optional<CallRequest> call;
};
ORV_RECORD(Message, field("argv", &Message::argv), field("cwd", &Message::cwd), field("call", &Message::call));

// A second launch, or a caller's request, that does not arrive within this is given up; a
// running instance that does not take a second launch within this is taken as hung.
constexpr int kReplyTimeoutMs = 5000;
constexpr std::size_t kMaxMessageBytes = 64u << 20;
// While a handed-over command runs, the caller checks this often that the instance still lives.
constexpr int kLivenessCheckMs = 1000;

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

// The peer's process, when it is one of the same user: only such a process may hand over or
// take arguments and commands.
std::optional<pid_t> same_user_peer(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) return std::nullopt;
    return cred.pid;
}

// How long a line is waited for: a fixed time, or as long as the process `while_alive` lives.
struct Wait {
    int timeout_ms = kReplyTimeoutMs;
    pid_t while_alive = 0;
    std::size_t max_bytes = kMaxMessageBytes;
};

// The lines of one connection, in order; what arrives after a line waits for the next call.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line, without its newline; false on time-out, the watched process's end, end of
    // stream before the newline, or an oversized message.
    bool next(std::string& out, Wait wait = {}) {
        char chunk[65536];
        for (;;) {
            if (auto nl = buf_.find('\n'); nl != std::string::npos) {
                out.assign(buf_, 0, nl);
                buf_.erase(0, nl + 1);
                return true;
            }
            if (buf_.size() > wait.max_bytes) return false;
            pollfd p{fd_, POLLIN, 0};
            int n = poll(&p, 1, wait.while_alive ? kLivenessCheckMs : wait.timeout_ms);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) {
                // A process that ended closes its socket; this covers one whose socket a child still holds.
                if (wait.while_alive && (::kill(wait.while_alive, 0) == 0 || errno != ESRCH)) continue;
                return false;
            }
            ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            buf_.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int fd_;
    std::string buf_;
};

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

struct Connection {
    UniqueFd fd;
    pid_t peer = 0;
};

// A connection to the running instance; nothing when nobody listens at `path`.
Result<std::optional<Connection>> connect_instance(const fs::path& path, const sockaddr_un& addr) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fail(sys_error("single-instance socket"));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT) return std::optional<Connection>();
        return fail(sys_error("could not reach the running instance at " + path.string()));
    }
    auto peer = same_user_peer(fd.get());
    if (!peer) return fail(AppError::other("the single-instance socket " + path.string() + " belongs to another user"));
    return std::optional<Connection>(Connection{std::move(fd), *peer});
}

// True when a running instance took the arguments; false when nobody listens at `path`.
Result<bool> hand_over(const fs::path& path, const sockaddr_un& addr, const Handover& message) {
    auto conn = ORV_TRY(connect_instance(path, addr));
    if (!conn) return false;
    std::string reply;
    if (!write_all(conn->fd.get(), json::to_text(codec::encode(message)) + "\n") ||
        !LineReader(conn->fd.get()).next(reply) || reply != "ok")
        return fail(AppError::other("the running instance did not take the arguments"));
    return true;
}

// What the connections of one guard share; it outlives the guard while a command still runs.
struct Handlers {
    std::mutex launch_mu; // second launches are handled one at a time, in arrival order
    SingleInstance::OnSecondLaunch on_launch;
    std::mutex call_mu;
    SingleInstance::OnCall on_call;
    std::vector<std::function<void(const SingleInstance::OnCall&)>> waiting_calls;
};

void serve_call(const std::shared_ptr<Handlers>& handlers, const std::shared_ptr<UniqueFd>& conn, CallRequest req) {
    // The caller learns that the command is ours before it runs: a caller that hears nothing
    // may run the command itself without running it twice.
    if (!write_all(conn->get(), "taken\n")) return;
    auto answer = [conn](CallAnswer a) {
        std::string line = a.ok ? "ok " + a.text : "error " + json::to_text(Json(a.text));
        if (!write_all(conn->get(), line + "\n")) lg().debug("single instance: a caller left before its answer");
    };
    auto run = [req = std::move(req), answer](const SingleInstance::OnCall& on_call) mutable {
        on_call(std::move(req.command), std::move(req.payload), answer);
    };
    std::unique_lock lock(handlers->call_mu);
    if (!handlers->on_call) {
        handlers->waiting_calls.push_back(std::move(run));
        return;
    }
    auto on_call = handlers->on_call;
    lock.unlock();
    run(on_call);
}

void serve(const std::shared_ptr<Handlers>& handlers, const std::shared_ptr<UniqueFd>& conn) {
    std::string line;
    if (!LineReader(conn->get()).next(line)) {
        lg().warn("single instance: a connection sent no complete message");
        return;
    }
    auto message = codec::decode_text<Message>(line);
    if (message && message->call) return serve_call(handlers, conn, std::move(*message->call));
    if (!message || !message->argv || !message->cwd) {
        lg().warn("single instance: unreadable message from a second launch: {}",
                  message ? "no arguments" : message.error().detail());
        return;
    }
    {
        std::lock_guard lock(handlers->launch_mu);
        handlers->on_launch(std::move(*message->argv), std::move(*message->cwd));
    }
    if (!write_all(conn->get(), "ok\n")) lg().debug("single instance: the second launch left before the answer");
}

class SocketGuard final : public SingleInstance {
public:
    SocketGuard(UniqueFd listen_fd, fs::path path, ino_t inode)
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
        handlers_->on_launch = std::move(handler);
        auto done = std::make_shared<std::promise<void>>();
        done_ = done->get_future();
        runtime::spawn_blocking([this, done] {
            accept_loop();
            done->set_value();
        });
    }

    void take_calls(OnCall handler) override {
        std::vector<std::function<void(const OnCall&)>> waiting;
        {
            std::lock_guard lock(handlers_->call_mu);
            handlers_->on_call = handler;
            waiting.swap(handlers_->waiting_calls);
        }
        for (auto& run : waiting)
            run(handler);
    }

private:
    void accept_loop() {
        for (;;) {
            pollfd fds[2] = {{listen_fd_.get(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}};
            int n = poll(fds, 2, -1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                lg().error("single instance: waiting for connections failed: {}", std::strerror(errno));
                return;
            }
            if (fds[1].revents & POLLIN) return;
            if (!(fds[0].revents & POLLIN)) continue;
            auto conn = std::make_shared<UniqueFd>(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!*conn) continue;
            if (!same_user_peer(conn->get())) {
                lg().warn("single instance: refused a connection from another user");
                continue;
            }
            // Each connection is served on its own, so that a long command never holds up the next.
            runtime::spawn_blocking([handlers = handlers_, conn] { serve(handlers, conn); });
        }
    }

    UniqueFd listen_fd_;
    UniqueFd stop_fd_;
    fs::path path_;
    ino_t inode_;
    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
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
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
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

    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fail(sys_error("single-instance socket"));
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0)
        return fail(sys_error("could not bind " + path.string()));
    // Before listen(): nobody can connect yet while the mode is still the umask's.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0) {
        ::unlink(path.c_str());
        return fail(sys_error("could not restrict " + path.string()));
    }
    if (::listen(fd.get(), 64) != 0) {
        ::unlink(path.c_str());
        return fail(sys_error("could not listen on " + path.string()));
    }
    return std::unique_ptr<SingleInstance>(new SocketGuard(std::move(fd), path, st.st_ino));
}

Result<std::optional<CallAnswer>> call_running_instance(std::string_view identifier, std::string_view command,
                                                        const Json& payload) {
    const fs::path path = socket_path(identifier);
    auto conn = [&]() -> Result<std::optional<Connection>> {
        auto addr = ORV_TRY(address_of(path));
        return connect_instance(path, addr);
    }();
    if (!conn) {
        lg().warn("could not hand `{}` to the running instance, running it here: {}", command, conn.error().display());
        return std::optional<CallAnswer>();
    }
    if (!*conn) return std::optional<CallAnswer>();
    const int fd = (*conn)->fd.get();
    Json message{{"call", {{"command", std::string(command)}, {"payload", payload}}}};
    std::string line;
    LineReader lines(fd);
    // An answer is as long as the command's result; only the instance's end stops the wait.
    const Wait while_alive{0, (*conn)->peer, std::string::npos};
    if (!write_all(fd, json::to_text(message) + "\n") || !lines.next(line, while_alive) || line != "taken")
        return std::optional<CallAnswer>(); // it was ending, or it is a program that takes no commands
    if (!lines.next(line, while_alive))
        return fail(AppError::other("the running instance ended before it answered `" + std::string(command) + "`"));
    if (line.rfind("ok ", 0) == 0) return std::optional<CallAnswer>(CallAnswer{true, line.substr(3)});
    if (line.rfind("error ", 0) == 0) {
        auto text = codec::parse(std::string_view(line).substr(6));
        if (text && text->is_string()) return std::optional<CallAnswer>(CallAnswer{false, text->get<std::string>()});
    }
    return fail(AppError::other("the running instance answered `" + std::string(command) + "` unreadably"));
}

} // namespace orv::platform
