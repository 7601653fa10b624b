#pragma once
// A queue of small blocking tasks shared by the calling thread and helpers of the runtime's
// blocking pool; tasks may add tasks while it runs.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/runtime.hpp"

namespace orv::git {

// A queue of small tasks that may add tasks, worked off by the calling thread together with
// helpers from the blocking pool. The caller takes part, so the work finishes even when no
// helper ever gets a thread.
template <class Task> class TaskQueue {
public:
    explicit TaskQueue(std::vector<Task> initial) : s_(std::make_shared<State>()) {
        s_->tasks.assign(initial.begin(), initial.end());
        s_->pending = s_->tasks.size();
    }

    void push(Task t) {
        std::lock_guard lock(s_->mu);
        s_->tasks.push_back(std::move(t));
        ++s_->pending;
        s_->wake.notify_one();
    }

    template <class F> void run(unsigned helpers, F&& fn) {
        std::function<void(Task&)> f = std::forward<F>(fn);
        s_->fn = &f;
        for (unsigned h = 0; h < helpers; ++h)
            runtime::spawn_blocking([s = s_] {
                {
                    std::lock_guard lock(s->mu);
                    if (s->closed) return;
                    ++s->active;
                }
                work(*s);
                std::lock_guard lock(s->mu);
                if (--s->active == 0) s->wake.notify_all();
            });
        work(*s_);
        std::unique_lock lock(s_->mu);
        s_->closed = true;
        s_->wake.wait(lock, [&] { return s_->active == 0; });
        s_->fn = nullptr;
    }

private:
    struct State {
        std::mutex mu;
        std::condition_variable wake;
        std::deque<Task> tasks;
        std::size_t pending = 0; // queued or running
        int active = 0;          // helpers inside work()
        bool closed = false;
        std::function<void(Task&)>* fn = nullptr;
    };

    static void work(State& s) {
        for (;;) {
            Task t;
            {
                std::unique_lock lock(s.mu);
                s.wake.wait(lock, [&] { return !s.tasks.empty() || s.pending == 0; });
                if (s.tasks.empty()) {
                    s.wake.notify_all();
                    return;
                }
                t = std::move(s.tasks.front());
                s.tasks.pop_front();
            }
            (*s.fn)(t);
            std::lock_guard lock(s.mu);
            if (--s.pending == 0) s.wake.notify_all();
        }
    }

    std::shared_ptr<State> s_;
};

} // namespace orv::git
