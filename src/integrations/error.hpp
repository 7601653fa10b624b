#pragma once
// The failure of an integration provider. Its display text is the whole error string the
// int2_* commands and the bridge's integration tools answer; no prefix is added.

#include <cstdint>
#include <optional>
#include <string>

#include "core/error.hpp"

namespace orv::integrations {

class IntegrationError {
public:
    // Order matters: it is the order the variants are documented and debug-printed in.
    enum class Kind : std::uint8_t {
        MissingCredential,
        CliNotFound,
        CliFailed,
        Http,
        Transport,
        Decode,
        RateLimited,
        Unsupported,
        Other,
    };

    static IntegrationError missing_credential(std::string what) { return {Kind::MissingCredential, std::move(what)}; }
    static IntegrationError cli_not_found(std::string tool) { return {Kind::CliNotFound, std::move(tool)}; }
    // `exit_status` is none when the tool ended without an exit code (killed by a signal).
    static IntegrationError cli_failed(std::string tool, std::optional<std::int32_t> exit_status,
                                       std::string stderr_text);
    static IntegrationError http(std::uint16_t status, std::string body);
    static IntegrationError transport(std::string what) { return {Kind::Transport, std::move(what)}; }
    static IntegrationError decode(std::string what) { return {Kind::Decode, std::move(what)}; }
    static IntegrationError rate_limited(std::uint64_t retry_after_secs);
    static IntegrationError unsupported(std::string what) { return {Kind::Unsupported, std::move(what)}; }
    static IntegrationError other(std::string what) { return {Kind::Other, std::move(what)}; }

    Kind kind() const { return kind_; }
    std::string display() const;
    // For the command layer, whose errors are AppErrors: the display text alone.
    AppError to_app_error() const { return AppError::other(display()); }

private:
    IntegrationError(Kind k, std::string text) : kind_(k), text_(std::move(text)) {}

    Kind kind_;
    std::string text_;   // message, tool name or response body
    std::string detail_; // standard error of a failed tool
    std::optional<std::int32_t> exit_status_;
    std::uint64_t number_ = 0; // HTTP status or seconds to wait
};

inline std::string integration_error_fmt(const IntegrationError& e) { return e.display(); }

} // namespace orv::integrations
