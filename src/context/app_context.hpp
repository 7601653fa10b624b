#pragma once
// The application context: the configuration fixed when the program is built.

#include <cstdint>
#include <string_view>
#include <vector>

namespace orv::context {

struct WindowConfig {
    std::string_view label;
    std::string_view title;
    std::string_view page;
    int width, height;
    int min_width, min_height;
    bool resizable, centered, visible;
};

struct AppContext {
    std::string_view product_name;
    std::string_view version;
    std::string_view identifier;
    std::string_view deep_link_scheme;
    std::string_view content_security_policy;
    WindowConfig main_window;
    // 32 x 32, 8-bit RGBA
    std::uint32_t icon_width, icon_height;
    std::vector<std::uint8_t> icon_rgba;
};

// Built once, on first use.
const AppContext& app_context();

// The context is large; start-up builds it on a thread with an 8 MiB stack.
inline constexpr std::size_t kContextStackBytes = 8u * 1024 * 1024;

} // namespace orv::context
