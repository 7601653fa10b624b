#pragma once
// The program's side of the file-manager extension: finds the orvane_shell library, registers
// and unregisters it by loading it and calling its registration exports (the part regsvr32
// plays elsewhere), removes its registry keys itself on uninstall and reads the registration
// back from the per-user registry. Failures are plain texts for the window.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::config {

inline constexpr std::string_view kShellExtClsid = "{FD2842BF-6ADD-40AA-8FB9-EC0DF001224E}";
inline constexpr std::string_view kShellExtLibrary = "orvane_shell.so";

struct ShellExtensionStatus {
    bool registered = false;
    std::optional<std::string> dll_path;
    bool dll_present = false;
};
ORV_RECORD(ShellExtensionStatus, field("registered", &ShellExtensionStatus::registered),
           field("dll_path", &ShellExtensionStatus::dll_path), field("dll_present", &ShellExtensionStatus::dll_present))

// The library beside the program, else in the shell_ext folder of the program's folder or of
// one of its five nearest ancestors (a build tree).
Result<std::filesystem::path> shell_ext_dll_path();
Result<std::filesystem::path> shell_ext_dll_path_from(const std::filesystem::path& exe);

// Loads the library and calls DllRegisterServer (or DllUnregisterServer); a failure text when it
// cannot be loaded or the export answers anything but S_OK.
Result<void> shell_ext_register_run(const std::filesystem::path& library, bool unregister);

// Never fails: whatever cannot be read reads as not registered.
ShellExtensionStatus shell_ext_status_read();

Result<ShellExtensionStatus> shell_ext_install();
Result<ShellExtensionStatus> shell_ext_uninstall();

} // namespace orv::config
