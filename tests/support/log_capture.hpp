#pragma once
// The warnings one module's logger writes while a capture is attached, with a wait that ends
// when enough have come (or fails after a minute instead of hanging).

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

namespace orv::test {

class LogCapture {
public:
    explicit LogCapture(std::string_view target);
    // Detaches the sink: only once nothing logs to the target any more.
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> warnings() const;
    bool wait_for_warnings(std::size_t n) const;

    struct Seen {
        mutable std::mutex mu;
        mutable std::condition_variable cv;
        std::vector<std::string> warnings;
    };

private:
    spdlog::logger& logger_;
    std::shared_ptr<Seen> seen_;
    spdlog::sink_ptr sink_;
};

} // namespace orv::test
