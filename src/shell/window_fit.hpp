#pragma once
// The main window's first size on the screen it opens on: the configured size where it fits the
// monitor's work area with room for the window manager's frame, else as much as fits.

namespace orv::shell {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct WindowFit {
    WindowSize size;
    WindowSize min;      // never above `size`, so the toolkit does not grow it back
    bool shrunk = false; // whether `size` is smaller than wanted
    bool operator==(const WindowFit&) const = default;
};

// Room a decorated window's title bar and borders take beyond its inner size; a guess, as the
// frame is known only once the window is mapped.
inline constexpr WindowSize kFrameAllowance{16, 48};

// An empty work area (no monitor known) keeps the wanted size.
WindowFit fit_window(WindowSize wanted, WindowSize min, WindowSize work_area, bool decorated);

} // namespace orv::shell
