#include "integrations/error.hpp"

#include <fmt/format.h>

namespace orv::integrations {

IntegrationError IntegrationError::cli_failed(std::string tool, std::optional<std::int32_t> exit_status,
                                              std::string stderr_text) {
    IntegrationError e(Kind::CliFailed, std::move(tool));
    e.exit_status_ = exit_status;
    e.detail_ = std::move(stderr_text);
    return e;
}

IntegrationError IntegrationError::http(std::uint16_t status, std::string body) {
    IntegrationError e(Kind::Http, std::move(body));
    e.number_ = status;
    return e;
}

IntegrationError IntegrationError::rate_limited(std::uint64_t retry_after_secs) {
    IntegrationError e(Kind::RateLimited, {});
    e.number_ = retry_after_secs;
    return e;
}

std::string IntegrationError::display() const {
    switch (kind_) {
    case Kind::MissingCredential:
        return "missing credential: " + text_;
    case Kind::CliNotFound:
        return fmt::format("CLI '{}' not installed or not on PATH", text_);
    case Kind::CliFailed: {
        // The status reads like an optional's debug form, so a missing code stays visible.
        auto status = exit_status_ ? fmt::format("Some({})", *exit_status_) : std::string("None");
        return fmt::format("CLI '{}' exited with status {}: {}", text_, status, detail_);
    }
    case Kind::Http:
        return fmt::format("HTTP {}: {}", number_, text_);
    case Kind::Transport:
        return "transport error: " + text_;
    case Kind::Decode:
        return "response decode error: " + text_;
    case Kind::RateLimited:
        return fmt::format("API rate-limited, retry after {}s", number_);
    case Kind::Unsupported:
        return "unsupported: " + text_;
    case Kind::Other:
        return text_;
    }
    return text_;
}

} // namespace orv::integrations
