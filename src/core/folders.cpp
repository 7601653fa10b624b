#include "core/folders.hpp"

#include <cstdlib>

namespace orv::folders {
namespace {

std::optional<fs::path> env_path(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    fs::path p(v);
    if (!p.is_absolute()) return std::nullopt; // XDG: relative values are invalid
    return p;
}

std::optional<fs::path> known(const char* orv_sub, const char* xdg, const char* home_rel) {
    if (auto home = env_path("ORV_HOME")) return *home / orv_sub;
    if (auto p = env_path(xdg)) return p;
    if (auto home = env_path("HOME")) return *home / home_rel;
    return std::nullopt;
}

Result<fs::path> create_always(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail(AppError::io(ec));
    return dir;
}

} // namespace

std::optional<fs::path> local_app_data() { return known("data", "XDG_DATA_HOME", ".local/share"); }
std::optional<fs::path> roaming_app_data() { return known("config", "XDG_CONFIG_HOME", ".config"); }
std::optional<fs::path> cache_root() { return known("cache", "XDG_CACHE_HOME", ".cache"); }

Result<fs::path> ensure_dir(fs::path dir) {
    std::error_code ec;
    if (fs::exists(fs::status(dir, ec))) return dir;
    fs::create_directories(dir, ec);
    if (ec) return fail(AppError::io(ec));
    return dir;
}

Result<fs::path> data_subdir(std::string_view name, std::string_view error_text) {
    auto root = local_app_data();
    if (!root) root = roaming_app_data();
    if (!root) return fail(AppError::other(std::string(error_text)));
    return ensure_dir(*root / "wexholt" / "orvane" / name);
}

Result<fs::path> data_dir() {
    auto root = local_app_data();
    if (!root) root = roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS data dir"));
    return *root / "wexholt" / "orvane";
}

Result<fs::path> ai_data_dir() { return data_subdir("ai", "could not resolve OS local data dir"); }
Result<fs::path> sync_data_dir() { return data_subdir("sync", "could not resolve OS data dir"); }

Result<fs::path> config_dir() {
    auto root = roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    return create_always(*root / "orvane");
}

Result<fs::path> analytics_config_path() {
    auto root = roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    return ensure_dir(*root / "orvane" / "analytics");
}

Result<fs::path> sandbox_dir() {
    auto root = local_app_data();
    if (!root) root = roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS data dir"));
    return create_always(*root / "orvane" / "sandbox");
}

Result<fs::path> perf_cache_dir() {
    auto root = local_app_data();
    if (!root) return fail(AppError::other("could not resolve OS local data dir"));
    return create_always(*root / "wexholt" / "orvane" / "cache");
}

Result<fs::path> program_path() {
    std::error_code ec;
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) return fail(AppError::io(ec));
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
    return fs::path(exe);
}

Result<fs::path> undo_dir() {
    auto cfg = ORV_TRY(config_dir());
    return create_always(cfg / "ux_undo");
}

} // namespace orv::folders
