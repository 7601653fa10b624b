#pragma once
// Waiting for something another thread does.

#include <chrono>
#include <thread>

namespace orv::test {

// True once `done()` is; the bound only turns a hang into a failure.
template <class F> bool eventually(F done) {
    for (int i = 0; i < 30000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace orv::test
