#pragma once

#include "core/error.hpp"

namespace orv::workspace {

// The workspace "default" ("Everything") exists and, when none is active, is active.
Result<void> ensure_default_workspace();

} // namespace orv::workspace
