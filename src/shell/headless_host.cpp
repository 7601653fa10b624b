// The host without a window: the interface is served to whatever browser opens the bridge's
// URL, and the loop only waits for exit() or a termination signal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/log.hpp"
#include "shell/hosts.hpp"

ORV_LOG_TARGET("orvane_lib::shell::headless")

namespace orv::shell {
namespace {

// The write end of the self-pipe; the handler may only touch this and write().
std::atomic<int> g_signal_pipe{-1};

extern "C" void on_termination_signal(int) {
    int saved = errno;
    int fd = g_signal_pipe.load();
    if (fd >= 0) {
        char byte = 1;
        [[maybe_unused]] auto n = write(fd, &byte, 1);
    }
    errno = saved;
}

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(int wake_fd) : wake_fd_(wake_fd) {}

    bool has_window(std::string_view) override { return false; }
    void show(std::string_view) override {}
    void hide(std::string_view) override {}
    void unminimize(std::string_view) override {}
    void focus(std::string_view) override {}
    void hide_on_close(std::string_view) override {}

    tl::expected<void, std::string> create_tray(TraySpec) override {
        lg().info("headless mode: no tray icon");
        return {};
    }

    void exit(int code) override {
        code_.store(code);
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(wake_fd_, &one, sizeof one);
    }

    int code() const { return code_.load(); }

private:
    int wake_fd_;
    std::atomic<int> code_{0};
};

// SIGINT and SIGTERM write to a pipe for as long as this lives; the old handlers come back after.
class SignalPipe {
public:
    SignalPipe() {
        if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
            fds_[0] = fds_[1] = -1;
            lg().warn("headless mode: no signal pipe ({}); SIGINT and SIGTERM end the process at once",
                      std::strerror(errno));
            return;
        }
        g_signal_pipe.store(fds_[1]);
        struct sigaction sa {};
        sa.sa_handler = on_termination_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, &old_int_);
        sigaction(SIGTERM, &sa, &old_term_);
    }
    ~SignalPipe() {
        if (fds_[0] < 0) return;
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGTERM, &old_term_, nullptr);
        g_signal_pipe.store(-1);
        close(fds_[0]);
        close(fds_[1]);
    }
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;
    int read_fd() const { return fds_[0]; }

private:
    int fds_[2];
    struct sigaction old_int_ {};
    struct sigaction old_term_ {};
};

} // namespace

int run_headless_host(const AppHandle& app, Bridge& bridge, const SetupHook& setup) {
    int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        lg().error("headless mode: no event fd: {}", std::strerror(errno));
        return 1;
    }
    SignalPipe signals; // before set-up, so that an early SIGTERM waits for the loop
    HeadlessHost host(wake);
    app.set_host(&host);

    int code = 0;
    if (auto r = setup(app); !r) {
        lg().error("set-up failed: {}", r.error().display());
        code = 1;
    } else {
        std::printf("Orvane is serving its interface at %s\n", bridge.page_url().c_str());
        std::fflush(stdout);
        pollfd fds[2] = {{wake, POLLIN, 0}, {signals.read_fd(), POLLIN, 0}};
        for (;;) {
            int n = poll(fds, signals.read_fd() >= 0 ? 2 : 1, -1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                lg().error("headless mode: the event loop failed: {}", std::strerror(errno));
                code = 1;
                break;
            }
            if (fds[0].revents & POLLIN) {
                code = host.code();
                break;
            }
            if (fds[1].revents & POLLIN) {
                lg().info("termination signal: ending");
                code = 0;
                break;
            }
        }
    }

    app.set_host(nullptr);
    close(wake);
    return code;
}

} // namespace orv::shell
