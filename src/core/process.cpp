#include "core/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/fd.hpp"
#include "core/log.hpp"
#include "core/text.hpp"

extern char** environ;

ORV_LOG_TARGET("orvane_lib::core::process")

namespace orv::process {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    UniqueFd read, write;
};

tl::expected<Pipe, RunError> make_pipe(bool nonblock_read, bool nonblock_write) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return tl::unexpected(RunError{Stage::Start, AppError::io_errno(errno)});
    Pipe out{UniqueFd(p[0]), UniqueFd(p[1])};
    if (nonblock_read) ::fcntl(p[0], F_SETFL, ::fcntl(p[0], F_GETFL) | O_NONBLOCK);
    if (nonblock_write) ::fcntl(p[1], F_SETFL, ::fcntl(p[1], F_GETFL) | O_NONBLOCK);
    return out;
}

std::string_view env_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> child_environment(const Options& opts) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        auto name = env_name(entry);
        bool drop =
            std::any_of(opts.env_remove.begin(), opts.env_remove.end(),
                        [&](const std::string& n) { return n == name; }) ||
            std::any_of(opts.env_set.begin(), opts.env_set.end(), [&](const auto& kv) { return kv.first == name; });
        if (!drop) env.emplace_back(entry);
    }
    for (const auto& [k, v] : opts.env_set) {
        // A later override of the same name wins.
        std::erase_if(env, [&](const std::string& e) { return env_name(e) == k; });
        env.push_back(k + "=" + v);
    }
    return env;
}

// Looks the program up on the child's PATH, so an overridden PATH is honoured.
tl::expected<std::string, AppError> resolve_program(const std::string& prog, const std::vector<std::string>& env) {
    if (prog.find('/') != std::string::npos) return prog;
    if (prog.empty()) return tl::unexpected(AppError::io_errno(ENOENT));
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    for (const auto& e : env)
        if (env_name(e) == "PATH") path = e.substr(5);
    int err = ENOENT;
    for (auto dir : text::split(path, ':')) {
        std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + prog;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        err = EACCES;
    }
    return tl::unexpected(AppError::io_errno(err));
}

// Collects one output stream: keeps up to the cap, counts the rest as truncation, splits lines.
struct Sink {
    Stream which;
    UniqueFd fd;
    std::string* buf;
    std::size_t cap;
    bool* truncated;
    std::string pending;

    void take(const char* data, std::size_t n, const Options& opts) {
        std::size_t room = cap > buf->size() ? cap - buf->size() : 0;
        std::size_t keep = std::min(room, n);
        buf->append(data, keep);
        if (keep < n) *truncated = true;
        if (!opts.on_line) return;
        pending.append(data, n);
        std::size_t start = 0, nl;
        while ((nl = pending.find('\n', start)) != std::string::npos) {
            emit(std::string_view(pending).substr(start, nl - start), opts);
            start = nl + 1;
        }
        pending.erase(0, start);
        // A line without end must not grow without bound.
        if (pending.size() >= kDefaultOutputCap) {
            emit(pending, opts);
            pending.clear();
        }
    }

    void emit(std::string_view line, const Options& opts) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        opts.on_line(which, line);
    }

    void finish(const Options& opts) {
        if (opts.on_line && !pending.empty()) emit(pending, opts);
        pending.clear();
    }

    // Reads what is there without blocking; closes the stream at its end.
    tl::expected<void, RunError> drain(const Options& opts) {
        char chunk[65536];
        while (fd) {
            ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
            if (n > 0) {
                take(chunk, static_cast<std::size_t>(n), opts);
            } else if (n == 0) {
                fd.reset();
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            } else {
                return tl::unexpected(RunError{Stage::Collect, AppError::io_errno(errno)});
            }
        }
        return {};
    }
};

// Writing to a pipe whose reader is gone raises SIGPIPE; it is held back for this thread and
// swallowed, because EPIPE already says what happened.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeBlock() {
        if (raised_ && !was_pending_) {
            timespec zero{};
            while (sigtimedwait(&set_, nullptr, &zero) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void raised() { raised_ = true; }

private:
    sigset_t set_, old_;
    bool was_pending_ = false;
    bool raised_ = false;
};

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&fa);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
    }
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
};

int wait_blocking(pid_t pid, int& status) {
    while (true) {
        pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid) return 0;
        if (r < 0 && errno != EINTR) return errno;
    }
}

} // namespace

tl::expected<Output, RunError> run_staged(const Options& opts) {
    if (opts.argv.empty()) return tl::unexpected(RunError{Stage::Start, AppError::invalid("command is required")});

    auto env = child_environment(opts);
    auto program = resolve_program(opts.argv[0], env);
    if (!program) return tl::unexpected(RunError{Stage::Start, std::move(program).error()});

    Output out;
    auto out_pipe = make_pipe(true, false);
    if (!out_pipe) return tl::unexpected(out_pipe.error());
    auto err_pipe = make_pipe(true, false);
    if (!err_pipe) return tl::unexpected(err_pipe.error());
    Pipe in_pipe;
    if (opts.stdin_data) {
        auto p = make_pipe(false, true);
        if (!p) return tl::unexpected(p.error());
        in_pipe = std::move(*p);
    }

    SpawnSetup s;
    if (opts.stdin_data)
        posix_spawn_file_actions_adddup2(&s.fa, in_pipe.read.get(), 0);
    else
        posix_spawn_file_actions_addopen(&s.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&s.fa, out_pipe->write.get(), 1);
    posix_spawn_file_actions_adddup2(&s.fa, err_pipe->write.get(), 2);
    if (!opts.cwd.empty()) posix_spawn_file_actions_addchdir_np(&s.fa, opts.cwd.c_str());
    // Descriptors other libraries opened without O_CLOEXEC must not leak either.
    posix_spawn_file_actions_addclosefrom_np(&s.fa, 3);

    // Own process group, so a time-out kills the tool's children too; default signal
    // handling, since ignored signals would otherwise survive exec.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&s.attr, 0);
    posix_spawnattr_setsigmask(&s.attr, &none);
    posix_spawnattr_setsigdefault(&s.attr, &all);

    std::vector<char*> argv_c;
    std::string prog_path = *program;
    argv_c.reserve(opts.argv.size() + 1);
    for (const auto& a : opts.argv)
        argv_c.push_back(const_cast<char*>(a.c_str()));
    argv_c.push_back(nullptr);
    std::vector<char*> env_c;
    env_c.reserve(env.size() + 1);
    for (auto& e : env)
        env_c.push_back(e.data());
    env_c.push_back(nullptr);

    pid_t pid = 0;
    auto started = Clock::now();
    int rc = ::posix_spawn(&pid, prog_path.c_str(), &s.fa, &s.attr, argv_c.data(), env_c.data());
    if (rc != 0) return tl::unexpected(RunError{Stage::Start, AppError::io_errno(rc)});

    in_pipe.read.reset();
    out_pipe->write.reset();
    err_pipe->write.reset();

    Sink sinks[2] = {
        {Stream::Stdout, std::move(out_pipe->read), &out.out, opts.stdout_cap, &out.out_truncated, {}},
        {Stream::Stderr, std::move(err_pipe->read), &out.err, opts.stderr_cap, &out.err_truncated, {}},
    };
    UniqueFd& in = in_pipe.write;
    std::string_view to_write = opts.stdin_data ? std::string_view(*opts.stdin_data) : std::string_view();
    if (to_write.empty()) in.reset();

    bool reaped = false;
    int status = 0;
    // Whatever path leaves this function, the child does not outlive it unreaped.
    struct Reaper {
        pid_t pid;
        bool& reaped;
        ~Reaper() {
            if (reaped) return;
            ::kill(-pid, SIGKILL);
            int st;
            wait_blocking(pid, st);
        }
    } reaper{pid, reaped};

    auto fail_at = [](Stage st, int err) { return tl::unexpected(RunError{st, AppError::io_errno(err)}); };

    // Wakes the poll the moment the child exits; without it (old kernels) the exit is seen at
    // the next 50 ms tick. A raw system call: glibc 2.36's <sys/pidfd.h> lacks C linkage.
    UniqueFd exit_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    while (true) {
        pollfd fds[4];
        nfds_t n = 0;
        int idx[4] = {-1, -1, -1, -1};
        for (int i = 0; i < 2; ++i)
            if (sinks[i].fd) {
                idx[n] = i;
                fds[n++] = {sinks[i].fd.get(), POLLIN, 0};
            }
        if (in) {
            idx[n] = 2;
            fds[n++] = {in.get(), POLLOUT, 0};
        }
        if (exit_fd) {
            idx[n] = 3;
            fds[n++] = {exit_fd.get(), POLLIN, 0};
        }
        int pr = ::poll(fds, n, static_cast<int>(kPollInterval.count()));
        if (pr < 0 && errno != EINTR) return fail_at(Stage::Collect, errno);

        for (nfds_t k = 0; pr > 0 && k < n; ++k) {
            if (!fds[k].revents || idx[k] == 3) continue;
            if (idx[k] < 2) {
                if (auto r = sinks[idx[k]].drain(opts); !r) return tl::unexpected(r.error());
                continue;
            }
            SigpipeBlock guard;
            while (!to_write.empty()) {
                ssize_t w = ::write(in.get(), to_write.data(), to_write.size());
                if (w > 0) {
                    to_write.remove_prefix(static_cast<std::size_t>(w));
                } else if (w < 0 && errno == EINTR) {
                    continue;
                } else if (w == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
                    break;
                } else if (w < 0 && errno == EPIPE) {
                    guard.raised();
                    out.stdin_unread = true;
                    to_write = {};
                } else {
                    return fail_at(Stage::Input, errno);
                }
            }
            if (to_write.empty()) in.reset();
        }

        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            reaped = true;
        } else if (r < 0 && errno != EINTR) {
            return fail_at(Stage::Collect, errno);
        }

        if (!reaped) {
            bool expired = opts.timeout && Clock::now() - started >= *opts.timeout;
            bool cancelled = opts.cancel && opts.cancel->load();
            if (expired || cancelled) {
                out.timed_out = expired;
                out.cancelled = !expired && cancelled;
                ::kill(-pid, SIGKILL);
                if (int e = wait_blocking(pid, status)) return fail_at(Stage::Collect, e);
                reaped = true;
            }
        }
        if (reaped) {
            if (!to_write.empty()) out.stdin_unread = true;
            // The child's own writes are all in the pipes now; a grandchild that still holds
            // them open is not waited for.
            for (auto& sink : sinks) {
                if (auto d = sink.drain(opts); !d) return tl::unexpected(d.error());
                sink.finish(opts);
            }
            break;
        }
    }

    if (WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    lg().debug("{} ended after {} ms: exit {}, signal {}{}", opts.argv[0], ms, out.exit_code.value_or(-1),
               out.signal.value_or(0), out.timed_out ? ", timed out" : "");
    return out;
}

Result<Output> run(const Options& opts) {
    auto r = run_staged(opts);
    if (!r) return fail(std::move(r.error().error));
    return std::move(*r);
}

namespace {

// In a forked child of this multi-threaded process only async-signal-safe calls are allowed:
// the reason for failing is written to `fd` as an errno value, then the child ends.
[[noreturn]] void child_fail(int fd, int err) {
    [[maybe_unused]] ssize_t n = ::write(fd, &err, sizeof err);
    ::_exit(127);
}

} // namespace

Result<void> start_detached(const Options& opts) {
    if (opts.argv.empty()) return fail(AppError::invalid("command is required"));
    auto env = child_environment(opts);
    auto program = resolve_program(opts.argv[0], env);
    if (!program) return fail(std::move(program).error());

    // Everything the children use is prepared before forking.
    std::vector<char*> argv_c;
    for (const auto& a : opts.argv)
        argv_c.push_back(const_cast<char*>(a.c_str()));
    argv_c.push_back(nullptr);
    std::vector<char*> env_c;
    for (auto& e : env)
        env_c.push_back(e.data());
    env_c.push_back(nullptr);
    const std::string cwd = opts.cwd.string();
    const char* prog = program->c_str();

    auto report = make_pipe(false, false);
    if (!report) return fail(std::move(report.error().error));
    const int report_fd = report->write.get();

    // Two forks: the middle child exits at once, so the program is adopted and reaped by the
    // system instead of waiting as a zombie for a parent that never waits for it.
    pid_t middle = ::fork();
    if (middle < 0) return fail(AppError::io_errno(errno));
    if (middle == 0) {
        ::setsid();
        pid_t child = ::fork();
        if (child < 0) child_fail(report_fd, errno);
        if (child > 0) ::_exit(0);
        int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd < 0) child_fail(report_fd, errno);
        for (int fd = 0; fd < 3; ++fd)
            if (::dup2(null_fd, fd) < 0) child_fail(report_fd, errno);
        if (null_fd > 2) ::close(null_fd);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) child_fail(report_fd, errno);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Descriptors other libraries opened without O_CLOEXEC must not reach the program.
        constexpr unsigned int kCloseRangeCloexec = 1U << 2;
        ::syscall(SYS_close_range, 3U, ~0U, kCloseRangeCloexec);
        ::execve(prog, argv_c.data(), env_c.data());
        child_fail(report_fd, errno);
    }
    report->write.reset();
    int status = 0;
    if (int e = wait_blocking(middle, status)) return fail(AppError::io_errno(e));
    // The pipe closes at the program's exec (close-on-exec) or carries why it did not start.
    int err = 0;
    ssize_t got;
    do {
        got = ::read(report->read.get(), &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof err)) return fail(AppError::io_errno(err));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(AppError::io("the program could not be started"));
    lg().debug("{} started detached", opts.argv[0]);
    return {};
}

} // namespace orv::process
