#include "context/app_context.hpp"

#include <algorithm>
#include <cmath>

namespace orv::context {
namespace {

// The program icon at 32 x 32: a rounded tile with three commit dots joined by a branch line.
std::vector<std::uint8_t> render_icon() {
    constexpr int kSize = 32;
    std::vector<std::uint8_t> px(kSize * kSize * 4, 0);
    auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        auto* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    auto inside_tile = [](int x, int y) {
        constexpr double kR = 6.0;
        double cx = std::clamp(x + 0.5, kR, kSize - kR), cy = std::clamp(y + 0.5, kR, kSize - kR);
        return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= kR;
    };
    auto near = [](int x, int y, double cx, double cy, double r) {
        return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r;
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!inside_tile(x, y)) continue;
            bool dot = near(x, y, 11, 8, 3.2) || near(x, y, 11, 24, 3.2) || near(x, y, 22, 14, 3.2);
            bool trunk = x >= 10 && x <= 11 && y >= 8 && y <= 24;
            bool branch = std::abs((y + 0.5) - (8 + (22 - (x + 0.5)) * 0.5)) < 1.0 && x >= 11 && x <= 22;
            if (dot || trunk || branch)
                put(x, y, 0xF5, 0xF7, 0xFA);
            else
                put(x, y, 0x2B, 0x5C, 0xE6);
        }
    return px;
}

AppContext build() {
    AppContext c;
    c.product_name = "Orvane";
    c.version = ORV_VERSION;
    c.identifier = "com.wexholt.orvane";
    c.deep_link_scheme = "orv";
    c.content_security_policy =
        "default-src 'self' ipc: http://ipc.localhost; img-src 'self' data: https:; script-src 'self'; "
        "style-src 'self' 'unsafe-inline'; font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost; "
        "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'";
    c.main_window = WindowConfig{"main", "Orvane", "index.html", 1400, 900, 1100, 720, true, true, true};
    c.icon_width = 32;
    c.icon_height = 32;
    c.icon_rgba = render_icon();
    return c;
}

} // namespace

const AppContext& app_context() {
    static const AppContext c = build();
    return c;
}

} // namespace orv::context
