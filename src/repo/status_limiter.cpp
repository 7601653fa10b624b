#include "repo/status_limiter.hpp"

namespace orv::repo {

StatusLimiter::Permit StatusLimiter::acquire() {
    std::unique_lock lock(mu_);
    const std::uint64_t ticket = next_ticket_++;
    cv_.wait(lock, [&] { return ticket == serving_ && free_ > 0; });
    ++serving_;
    --free_;
    // The next in line may find a permit too.
    cv_.notify_all();
    return Permit(this);
}

void StatusLimiter::release() {
    {
        std::lock_guard lock(mu_);
        ++free_;
    }
    cv_.notify_all();
}

std::size_t StatusLimiter::available() const {
    std::lock_guard lock(mu_);
    return free_;
}

std::size_t StatusLimiter::waiting() const {
    std::lock_guard lock(mu_);
    return static_cast<std::size_t>(next_ticket_ - serving_);
}

StatusLimiter& repo_status_limiter() {
    // Never destroyed: a summary may still hold a permit while the process ends.
    static StatusLimiter* limiter = new StatusLimiter(4);
    return *limiter;
}

} // namespace orv::repo
