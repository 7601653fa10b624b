#include "platform/notify.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include "core/log.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_dir.hpp"

namespace orv::platform {
namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Waits for `n` warnings; false when they do not come (so a fault fails instead of hanging).
    bool wait_for_warnings(std::size_t n) {
        std::unique_lock lock(seen_mu_);
        return cv_.wait_for(lock, std::chrono::seconds(60), [&] { return warnings_.size() >= n; });
    }
    std::vector<std::string> warnings() {
        std::lock_guard lock(seen_mu_);
        return warnings_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level != spdlog::level::warn) return;
        std::lock_guard lock(seen_mu_);
        warnings_.emplace_back(msg.payload.data(), msg.payload.size());
        cv_.notify_all();
    }
    void flush_() override {}

private:
    std::mutex seen_mu_;
    std::condition_variable cv_;
    std::vector<std::string> warnings_;
};

TEST(DesktopNotify, UnreachableServiceOnlyLogsAWarning) {
    test::TempHome home;
    // A bus address where nothing listens: the same outcome on every machine.
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);

    runtime::start();
    auto& logger = log::target("orvane_lib::platform::notify");
    auto sink = std::make_shared<CaptureSink>();
    logger.sinks().push_back(sink);

    shell::AppHandle app;
    desktop_notify_spawn(app, "Fetch finished", "3 repositories updated");
    desktop_notify_spawn(app, "Second", "one per call");
    EXPECT_TRUE(sink->wait_for_warnings(2));
    for (const auto& w : sink->warnings())
        EXPECT_EQ(w.rfind("ORV desktop notification failed: ", 0), 0u) << w;
    EXPECT_EQ(sink->warnings().size(), 2u);

    // The sink stays: a task may still be inside the logger, walking its list of sinks.
    if (old)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
} // namespace orv::platform
