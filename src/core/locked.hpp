#pragma once
// A value behind a reader-writer lock; the lock is a member of the state it guards.

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace orv {

template <class T> class RwLocked {
public:
    RwLocked() = default;
    explicit RwLocked(T value) : value_(std::move(value)) {}

    // Runs `fn(const T&)` under the shared lock.
    template <class F> decltype(auto) read(F&& fn) const {
        std::shared_lock lock(mu_);
        return std::forward<F>(fn)(static_cast<const T&>(value_));
    }
    // Runs `fn(T&)` under the exclusive lock.
    template <class F> decltype(auto) write(F&& fn) {
        std::unique_lock lock(mu_);
        return std::forward<F>(fn)(value_);
    }

private:
    mutable std::shared_mutex mu_;
    T value_;
};

} // namespace orv
