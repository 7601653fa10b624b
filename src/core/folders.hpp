#pragma once
// The per-user folders every store file lives in. The known folders map to XDG: local
// application data = $XDG_DATA_HOME (~/.local/share), roaming = $XDG_CONFIG_HOME (~/.config),
// cache = $XDG_CACHE_HOME (~/.cache). ORV_HOME, when set, holds all three (data/, config/,
// cache/) so that tests never touch the real home folder.

#include <filesystem>
#include <optional>

#include "core/error.hpp"

namespace orv::folders {

namespace fs = std::filesystem;

std::optional<fs::path> local_app_data();
std::optional<fs::path> roaming_app_data();
std::optional<fs::path> cache_root();

// local (else roaming) / wexholt / orvane; not created.
Result<fs::path> data_dir();
// data folder / ai, created when missing.
Result<fs::path> ai_data_dir();
// data folder / sync, created when missing.
Result<fs::path> sync_data_dir();
// data folder / <name>, created when missing; `error_text` when no root resolves.
Result<fs::path> data_subdir(std::string_view name, std::string_view error_text);
// roaming / orvane, created on every resolution.
Result<fs::path> config_dir();
// config folder / analytics, created when missing.
Result<fs::path> analytics_config_path();
// local (else roaming) / orvane / sandbox, created on every resolution.
Result<fs::path> sandbox_dir();
// local / wexholt / orvane / cache, created on every resolution.
Result<fs::path> perf_cache_dir();
// config folder / ux_undo, created on every resolution.
Result<fs::path> undo_dir();

// The running program's file. After an update replaced it, the path it was started from
// (the kernel marks the old file " (deleted)").
Result<fs::path> program_path();

// Creates `dir` with its parents unless something already stands at that path.
Result<fs::path> ensure_dir(fs::path dir);

} // namespace orv::folders
