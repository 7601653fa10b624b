#include "config/extra_paths.hpp"

#include <algorithm>
#include <string>

#include "config/text_rules.hpp"
#include "core/store.hpp"

namespace orv::config {

Result<AppConfig> app_config_add_path(std::string_view path) {
    return app_config_update([&](AppConfig& c) -> Result<bool> {
        if (!path_exists(std::string(path)))
            return fail(AppError::invalid("path does not exist: " + std::string(path)));
        for (const auto& e : c.extra_paths)
            if (path_equal(e, path)) return false;
        c.extra_paths.emplace_back(path);
        return true;
    });
}

Result<AppConfig> app_config_remove_path(std::string_view path) {
    return app_config_update([&](AppConfig& c) -> Result<bool> {
        std::erase_if(c.extra_paths, [&](const std::string& e) { return path_equal(e, path); });
        return true;
    });
}

Result<AppConfig> app_config_dismiss_first_run() {
    return app_config_update([](AppConfig& c) -> Result<bool> {
        c.first_run_dismissed = true;
        return true;
    });
}

} // namespace orv::config
