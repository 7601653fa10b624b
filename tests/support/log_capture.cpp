#include "support/log_capture.hpp"

#include <algorithm>
#include <chrono>

#include <spdlog/sinks/base_sink.h>

#include "core/log.hpp"

namespace orv::test {
namespace {

class WarningSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit WarningSink(std::shared_ptr<LogCapture::Seen> seen) : seen_(std::move(seen)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level != spdlog::level::warn) return;
        std::lock_guard lock(seen_->mu);
        seen_->warnings.emplace_back(msg.payload.data(), msg.payload.size());
        seen_->cv.notify_all();
    }
    void flush_() override {}

private:
    std::shared_ptr<LogCapture::Seen> seen_;
};

} // namespace

LogCapture::LogCapture(std::string_view target)
    : logger_(log::target(target)), seen_(std::make_shared<Seen>()), sink_(std::make_shared<WarningSink>(seen_)) {
    logger_.sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = logger_.sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::warnings() const {
    std::lock_guard lock(seen_->mu);
    return seen_->warnings;
}

bool LogCapture::wait_for_warnings(std::size_t n) const {
    std::unique_lock lock(seen_->mu);
    return seen_->cv.wait_for(lock, std::chrono::seconds(60), [&] { return seen_->warnings.size() >= n; });
}

} // namespace orv::test
