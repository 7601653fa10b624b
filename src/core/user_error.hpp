#pragma once
// The text a failed command shows the user: the error's display text with addresses,
// versioned API paths, identifiers and long hexadecimal runs removed.

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv {

inline constexpr std::string_view kUserErrorFallback = "The request could not be completed.";

std::string redact_user_error(std::string_view text);

// The command-interface form of an error: its display text, redacted.
std::string user_error_string(const AppError& e);

} // namespace orv
