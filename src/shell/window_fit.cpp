#include "shell/window_fit.hpp"

#include <algorithm>

namespace orv::shell {

WindowFit fit_window(WindowSize wanted, WindowSize min, WindowSize work_area, bool decorated) {
    if (work_area.width <= 0 || work_area.height <= 0) return {wanted, min, false};
    const WindowSize frame = decorated ? kFrameAllowance : WindowSize{};
    const WindowSize size{std::min(wanted.width, std::max(1, work_area.width - frame.width)),
                          std::min(wanted.height, std::max(1, work_area.height - frame.height))};
    if (size == wanted) return {wanted, min, false};
    return {size, {std::min(min.width, size.width), std::min(min.height, size.height)}, true};
}

} // namespace orv::shell
