#include "analytics/sync_task.hpp"

#include "analytics/sync.hpp"
#include "core/log.hpp"
#include "repo/configured_paths.hpp"

ORV_LOG_TARGET("orvane_lib")

namespace orv::analytics {

Result<std::vector<std::string>> discovered_repo_paths() { return repo::configured_repo_paths(); }

void analytics_boot_pass_run(const shell::AppHandle& app, const std::atomic<bool>& stopping) {
    // An unreadable configuration is the same as no repositories: nothing to say.
    auto listed = runtime::block_on([] { return discovered_repo_paths(); });
    if (!listed || listed->empty()) return;
    const auto& paths = *listed;
    const std::size_t total = paths.size();
    app.emit("analytics::sync::batch_start", codec::encode(BatchTotal{total}));
    std::size_t completed = 0;
    for (const auto& path : paths) {
        if (stopping) return;
        // The outcome is the store's business; the pass only reports how far it came.
        (void)runtime::block_on([&] { return analytics_repo_sync(app, path); });
        ++completed;
        app.emit("analytics::sync::batch_progress", codec::encode(BatchProgress{completed, total}));
    }
    app.emit("analytics::sync::batch_done", codec::encode(BatchTotal{total}));
    lg().info("analytics indexer boot pass done: {} repos", total);
}

void BootPass::stop() {
    stopping_ = true;
    if (timer_) timer_->cancel();
}

std::shared_ptr<BootPass> analytics_boot_pass(const shell::AppHandle& app, std::chrono::milliseconds delay) {
    auto pass = std::make_shared<BootPass>();
    std::weak_ptr<BootPass> weak = pass;
    pass->timer_ = runtime::after(delay, [app, weak] {
        if (auto self = weak.lock()) analytics_boot_pass_run(app, self->stopping_);
    });
    return pass;
}

} // namespace orv::analytics
