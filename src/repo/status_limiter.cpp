#include "repo/status_limiter.hpp"

namespace orv::repo {

runtime::Semaphore& repo_status_limiter() {
    // Never destroyed: a summary may still hold a permit while the process ends.
    static auto* limiter = new runtime::Semaphore(4);
    return *limiter;
}

} // namespace orv::repo
