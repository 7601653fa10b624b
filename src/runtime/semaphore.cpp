#include "runtime/semaphore.hpp"

namespace orv::runtime {

Semaphore::Permit& Semaphore::Permit::operator=(Permit&& other) noexcept {
    if (this != &other) {
        release();
        owner_ = other.owner_;
        other.owner_ = nullptr;
    }
    return *this;
}

void Semaphore::Permit::release() {
    if (auto* owner = owner_) {
        owner_ = nullptr;
        owner->give_back();
    }
}

Semaphore::Permit Semaphore::acquire() {
    std::unique_lock lock(mu_);
    const std::uint64_t ticket = next_ticket_++;
    cv_.wait(lock, [&] { return ticket == serving_ && free_ > 0; });
    ++serving_;
    --free_;
    // The next in line may find a permit too.
    cv_.notify_all();
    return Permit(this);
}

void Semaphore::give_back() {
    // Notified under the lock: a semaphore owned by its waiters may be gone once they are done.
    std::lock_guard lock(mu_);
    ++free_;
    cv_.notify_all();
}

std::size_t Semaphore::available() const {
    std::lock_guard lock(mu_);
    return free_;
}

std::size_t Semaphore::waiting() const {
    std::lock_guard lock(mu_);
    return static_cast<std::size_t>(next_ticket_ - serving_);
}

} // namespace orv::runtime
