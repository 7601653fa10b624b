#pragma once
// Where the security audit log lives.

#include <filesystem>

#include "core/error.hpp"

namespace orv::security {

// Data folder / audit, created when missing.
Result<std::filesystem::path> security_audit_dir();

} // namespace orv::security
