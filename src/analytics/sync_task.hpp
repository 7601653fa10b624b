#pragma once
// The boot pass: shortly after start-up, every discovered repository is synced into the
// analytics store, one after the other, with progress events for the interface.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "runtime/runtime.hpp"
#include "shell/app_handle.hpp"

namespace orv::analytics {

inline constexpr std::chrono::milliseconds kBootPassDelay{2000};

// Payloads of `analytics::sync::batch_start` / `batch_done` and of `batch_progress`.
struct BatchTotal {
    std::size_t total = 0;
};
ORV_RECORD(BatchTotal, field("total", &BatchTotal::total))

struct BatchProgress {
    std::size_t completed = 0;
    std::size_t total = 0;
};
ORV_RECORD(BatchProgress, field("completed", &BatchProgress::completed), field("total", &BatchProgress::total))

// The paths of the repositories the configuration names, in discovery order; fails only when
// the configuration cannot be loaded. Blocking.
Result<std::vector<std::string>> discovered_repo_paths();

// Runs the pass now on the calling thread (syncs on the blocking pool): batch_start, one
// batch_progress per repository whatever its outcome, batch_done. Nothing at all when no
// repository is found. Stops between repositories once `stopping` is set.
void analytics_boot_pass_run(const shell::AppHandle& app, const std::atomic<bool>& stopping);

// The pass scheduled once, `delay` from now; stop() cancels it or ends it at the next repository.
class BootPass {
public:
    void stop();

private:
    friend std::shared_ptr<BootPass> analytics_boot_pass(const shell::AppHandle&, std::chrono::milliseconds);
    std::atomic<bool> stopping_{false};
    std::unique_ptr<runtime::Timer> timer_;
};

std::shared_ptr<BootPass> analytics_boot_pass(const shell::AppHandle& app,
                                              std::chrono::milliseconds delay = kBootPassDelay);

} // namespace orv::analytics
