#pragma once
// Starting the program at sign-in: the Run value "Orvane" of the per-user registry, holding the
// quoted program path and --autostart, mirrored by an XDG autostart entry
// (<roaming>/autostart/orvane.desktop) that the desktop session actually starts.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orv::config {

inline constexpr std::string_view kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunValue = "Orvane";

// "\"<program>\" --autostart".
std::string autostart_value_data(std::string_view program);

// One argument of a desktop entry's Exec line, quoted and escaped as that format asks.
std::string desktop_exec_argument(std::string_view arg);

// The desktop entry that starts `program` with --autostart.
std::string autostart_desktop_entry(std::string_view program);

// <roaming>/autostart/orvane.desktop.
Result<std::filesystem::path> autostart_desktop_path();

// Switches autostart on for the running program, or off (succeeding when it was off already).
// Failures are plain texts.
Result<void> autostart_set(bool enabled);
Result<void> autostart_set_for(bool enabled, const std::filesystem::path& program);

// Whether the Run value exists.
Result<bool> autostart_is_enabled();

} // namespace orv::config
