#pragma once
// The bound on how many repository summaries are computed at once in the whole process: a
// counting semaphore whose waiters are served in arrival order.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace orv::repo {

class StatusLimiter {
public:
    explicit StatusLimiter(std::size_t permits) : free_(permits) {}
    StatusLimiter(const StatusLimiter&) = delete;
    StatusLimiter& operator=(const StatusLimiter&) = delete;

    // Held while the work runs; returned when it goes out of scope, whatever the work did.
    class Permit {
    public:
        explicit Permit(StatusLimiter* owner) : owner_(owner) {}
        Permit(Permit&& o) noexcept : owner_(o.owner_) { o.owner_ = nullptr; }
        Permit& operator=(Permit&&) = delete;
        ~Permit() {
            if (owner_) owner_->release();
        }

    private:
        StatusLimiter* owner_;
    };

    // Waits for a free permit; earlier callers get theirs first. Never fails.
    Permit acquire();

    std::size_t available() const;
    std::size_t waiting() const;

private:
    void release();

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::size_t free_;
    std::uint64_t next_ticket_ = 0; // handed to the next caller
    std::uint64_t serving_ = 0;     // the ticket whose turn it is
};

// The process-wide limiter of `repo_status`: 4 permits, made on first use, never closed.
StatusLimiter& repo_status_limiter();

} // namespace orv::repo
