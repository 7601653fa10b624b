#pragma once
// A counting semaphore whose waiters are let in first come, first served: each draws a number
// and gets a permit when its number comes up and one is free, so that a burst of later callers
// never starves an earlier one. It blocks the calling thread while it waits.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace orv::runtime {

class Semaphore {
public:
    explicit Semaphore(std::size_t permits) : free_(permits) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Held while the work runs; given back when it goes out of scope or on release(), whatever
    // the work did. Moving one hands it over.
    class Permit {
    public:
        Permit() = default;
        Permit(Permit&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
        Permit& operator=(Permit&& other) noexcept;
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;
        ~Permit() { release(); }

        // Gives the permit back; a second call does nothing.
        void release();
        bool held() const { return owner_ != nullptr; }

    private:
        friend class Semaphore;
        explicit Permit(Semaphore* owner) : owner_(owner) {}
        Semaphore* owner_ = nullptr;
    };

    // Waits for a free permit; earlier callers get theirs first. Never fails.
    Permit acquire();

    // Permits free and callers waiting at this moment (tests and diagnostics).
    std::size_t available() const;
    std::size_t waiting() const;

private:
    void give_back();

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::size_t free_;
    std::uint64_t next_ticket_ = 0; // handed to the next caller
    std::uint64_t serving_ = 0;     // the ticket whose turn it is
};

} // namespace orv::runtime
