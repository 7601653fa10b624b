#pragma once
// The program's asynchronous runtime: a worker pool for command tasks and background loops,
// a separate pool for blocking work (files, git, network), and steady timers.

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace orv::runtime {

// Starts the pools on first use; later calls do nothing.
void start();
// Stops accepting work and joins the pools (tests and a clean exit).
void stop();

// Runs `task` on the worker pool and returns at once.
void spawn(std::function<void()> task);
// Runs `task` on the blocking pool and returns at once.
void spawn_blocking(std::function<void()> task);

// Runs `fn` on the blocking pool and waits for its result.
template <class F> auto block_on(F&& fn) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
    auto fut = task->get_future();
    spawn_blocking([task] { (*task)(); });
    return fut.get();
}

// A one-shot or repeating timer on the worker pool; cancelled when the handle is dropped or
// cancel() is called. The callback never runs after cancel() has returned.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
};

std::unique_ptr<Timer> after(std::chrono::milliseconds delay, std::function<void()> fn);
std::unique_ptr<Timer> every(std::chrono::milliseconds first, std::chrono::milliseconds interval,
                             std::function<void()> fn);

// Threads of their own for an event loop that must never queue behind pool work (a server's
// I/O). Each runs `body` once; dropping the handle waits for all of them to return.
class LoopThreads {
public:
    virtual ~LoopThreads() = default;
};

std::unique_ptr<LoopThreads> loop_threads(std::size_t count, std::function<void()> body);

} // namespace orv::runtime
