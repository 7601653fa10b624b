#include "runtime/runtime.hpp"

#include <utility>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

namespace orv::runtime {
namespace {

struct Pools {
    boost::asio::thread_pool workers;
    boost::asio::thread_pool blocking;
    // Command tasks block on git and files too, so the worker pool is wider than the cores.
    Pools()
        : workers(std::max<unsigned>(8, 2 * std::thread::hardware_concurrency())),
          blocking(std::max<unsigned>(16, 4 * std::thread::hardware_concurrency())) {}
};

std::mutex g_mu;
Pools* g_pools = nullptr;

Pools& pools() {
    std::lock_guard lock(g_mu);
    if (!g_pools) g_pools = new Pools();
    return *g_pools;
}

class AsioTimer final : public Timer, public std::enable_shared_from_this<AsioTimer> {
public:
    AsioTimer(std::chrono::milliseconds interval, std::function<void()> fn)
        : timer_(pools().workers), interval_(interval), fn_(std::move(fn)) {}

    void arm(std::chrono::milliseconds delay) {
        std::lock_guard lock(mu_);
        if (cancelled_) return;
        timer_.expires_after(delay);
        timer_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) { self->fire(ec); });
    }

    void cancel() override {
        std::unique_lock lock(mu_);
        cancelled_ = true;
        timer_.cancel();
        // Wait out a callback already running on another thread.
        idle_.wait(lock, [&] { return !running_ || running_thread_ == std::this_thread::get_id(); });
    }

private:
    void fire(const boost::system::error_code& ec) {
        {
            std::lock_guard lock(mu_);
            if (ec || cancelled_) return;
            running_ = true;
            running_thread_ = std::this_thread::get_id();
        }
        fn_();
        {
            std::lock_guard lock(mu_);
            running_ = false;
        }
        idle_.notify_all();
        if (interval_.count() > 0) arm(interval_);
    }

    std::mutex mu_;
    std::condition_variable idle_;
    boost::asio::steady_timer timer_;
    std::chrono::milliseconds interval_;
    std::function<void()> fn_;
    bool cancelled_ = false;
    bool running_ = false;
    std::thread::id running_thread_;
};

class TimerHandle final : public Timer {
public:
    explicit TimerHandle(std::shared_ptr<AsioTimer> t) : t_(std::move(t)) {}
    ~TimerHandle() override { t_->cancel(); }
    void cancel() override { t_->cancel(); }

private:
    std::shared_ptr<AsioTimer> t_;
};

class JoinedThreads final : public LoopThreads {
public:
    JoinedThreads(std::size_t count, const std::function<void()>& body) {
        for (std::size_t i = 0; i < count; ++i)
            threads_.emplace_back(body);
    }
    ~JoinedThreads() override {
        for (auto& t : threads_)
            t.join();
    }

private:
    std::vector<std::thread> threads_;
};

} // namespace

void start() { (void)pools(); }

void stop() {
    Pools* p = nullptr;
    {
        std::lock_guard lock(g_mu);
        std::swap(p, g_pools);
    }
    if (!p) return;
    p->workers.stop();
    p->blocking.stop();
    p->workers.join();
    p->blocking.join();
    delete p;
}

void spawn(std::function<void()> task) { boost::asio::post(pools().workers, std::move(task)); }

void spawn_blocking(std::function<void()> task) { boost::asio::post(pools().blocking, std::move(task)); }

std::unique_ptr<Timer> after(std::chrono::milliseconds delay, std::function<void()> fn) {
    auto t = std::make_shared<AsioTimer>(std::chrono::milliseconds(0), std::move(fn));
    t->arm(delay);
    return std::make_unique<TimerHandle>(std::move(t));
}

std::unique_ptr<LoopThreads> loop_threads(std::size_t count, std::function<void()> body) {
    return std::make_unique<JoinedThreads>(count, body);
}

std::unique_ptr<Timer> every(std::chrono::milliseconds first, std::chrono::milliseconds interval,
                             std::function<void()> fn) {
    auto t = std::make_shared<AsioTimer>(interval, std::move(fn));
    t->arm(first);
    return std::make_unique<TimerHandle>(std::move(t));
}

} // namespace orv::runtime
