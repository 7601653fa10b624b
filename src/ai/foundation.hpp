#pragma once
// The AI folders: the prompts folder of the audit log and the templates folder.

#include <filesystem>

#include "core/error.hpp"

namespace orv::ai {

// AI data folder / prompts, created when missing.
Result<std::filesystem::path> ai_prompts_dir();
// Configuration folder / ai / templates, created when missing.
Result<std::filesystem::path> ai_templates_dir();

} // namespace orv::ai
