#include "config/shell_ext.hpp"

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "platform/registry.hpp"

ORV_LOG_TARGET("orvane_lib::config::shell_ext")

namespace orv::config {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

const std::array<std::string_view, 4> kHandlerKeys = {
    "HKCU\\Software\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Orvane",
    "HKCU\\Software\\Classes\\Directory\\Background\\shellex\\ContextMenuHandlers\\Orvane",
    "HKCU\\Software\\Classes\\*\\shellex\\ContextMenuHandlers\\Orvane",
    "HKCU\\Software\\Classes\\Drive\\shellex\\ContextMenuHandlers\\Orvane",
};
const std::array<std::string_view, 4> kVerbKeys = {
    "HKCU\\Software\\Classes\\Directory\\shell\\Orvane",
    "HKCU\\Software\\Classes\\Directory\\Background\\shell\\Orvane",
    "HKCU\\Software\\Classes\\*\\shell\\Orvane",
    "HKCU\\Software\\Classes\\Drive\\shell\\Orvane",
};
constexpr std::string_view kClsidRoot = "HKCU\\Software\\Classes\\CLSID\\";

std::string class_key() { return std::string(kClsidRoot) + std::string(kShellExtClsid); }
std::string inproc_key(std::string_view clsid) {
    return std::string(kClsidRoot) + std::string(clsid) + "\\InprocServer32";
}

// A value of the registry; nothing when it is absent, empty or cannot be read.
std::optional<std::string> query(std::string_view key, std::string_view name) {
    auto v = reg::get_string(key, name);
    if (!v) {
        lg().debug("registry query of {} failed: {}", key, v.error().display());
        return std::nullopt;
    }
    if (!*v) return std::nullopt;
    auto trimmed = text::trim_unicode_ws(**v);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

bool iequal_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

bool path_present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

std::string hresult_text(std::int32_t hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(hr));
    return buf;
}

} // namespace

Result<fs::path> shell_ext_dll_path_from(const fs::path& exe) {
    const fs::path dir = exe.parent_path();
    if (path_present(dir / kShellExtLibrary)) return dir / kShellExtLibrary;
    fs::path folder = dir;
    for (int i = 0; i < 6; ++i) {
        fs::path candidate = folder / "shell_ext" / kShellExtLibrary;
        if (path_present(candidate)) return candidate;
        if (!folder.has_parent_path() || folder.parent_path() == folder) break;
        folder = folder.parent_path();
    }
    return fail(AppError::other("Could not locate " + std::string(kShellExtLibrary) +
                                " next to the app binary or in shell_ext. Run the shell-ext build before installing "
                                "the extension."));
}

Result<fs::path> shell_ext_dll_path() {
    auto exe = folders::program_path();
    if (!exe) return fail(AppError::other("Could not resolve current exe path: " + exe.error().payload()));
    return shell_ext_dll_path_from(*exe);
}

Result<void> shell_ext_register_run(const fs::path& library, bool unregister) {
    const char* export_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* err = ::dlerror();
        return fail(
            AppError::other("Failed to load " + std::string(kShellExtLibrary) + ": " + (err ? err : "unknown")));
    }
    using Entry = std::int32_t (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, export_name));
    if (!entry) {
        ::dlclose(handle);
        return fail(
            AppError::other("Failed to load " + std::string(kShellExtLibrary) + ": missing export " + export_name));
    }
    std::int32_t hr = entry();
    ::dlclose(handle);
    if (hr != 0)
        return fail(
            AppError::other(std::string(kShellExtLibrary) + " " + export_name + " returned " + hresult_text(hr)));
    return {};
}

ShellExtensionStatus shell_ext_status_read() {
    std::optional<std::string> found;
    for (auto key : kHandlerKeys)
        if ((found = query(key, ""))) break;
    if (!found)
        for (auto key : kVerbKeys)
            if ((found = query(key, "ExplorerCommandHandler"))) break;
    // The first value found decides: a foreign handler hides correct keys behind it.
    if (!found || !iequal_ascii(*found, kShellExtClsid)) return {};
    auto dll = query(inproc_key(*found), "");
    if (!dll) return {};
    ShellExtensionStatus s;
    s.registered = true;
    s.dll_present = path_present(*dll);
    s.dll_path = std::move(dll);
    return s;
}

Result<ShellExtensionStatus> shell_ext_install() {
    auto library = ORV_TRY(shell_ext_dll_path());
    ORV_TRY(shell_ext_register_run(library, false));
    return shell_ext_status_read();
}

Result<ShellExtensionStatus> shell_ext_uninstall() {
    std::optional<fs::path> library;
    if (auto registered = query(inproc_key(kShellExtClsid), ""); registered && path_present(*registered))
        library = fs::path(*registered);
    else if (auto found = shell_ext_dll_path())
        library = *found;

    std::optional<std::string> unregister_failure;
    if (library)
        if (auto r = shell_ext_register_run(*library, true); !r) unregister_failure = r.error().display();

    std::vector<std::string> keys(kHandlerKeys.begin(), kHandlerKeys.end());
    keys.insert(keys.end(), kVerbKeys.begin(), kVerbKeys.end());
    keys.push_back(class_key());
    std::string failures;
    for (const auto& key : keys) {
        auto r = reg::delete_tree(key); // an absent key is no failure
        if (r) continue;
        if (!failures.empty()) failures += "; ";
        failures += key + ": " + r.error().display();
    }
    if (!failures.empty()) {
        if (unregister_failure)
            return fail(AppError::other(std::string(kShellExtLibrary) + " cleanup failed: " + *unregister_failure +
                                        "; registry cleanup failed: " + failures));
        return fail(AppError::other(failures));
    }
    auto status = shell_ext_status_read();
    if (status.registered) {
        std::string text = "Shell extension registry entries are still present.";
        if (unregister_failure) text += " " + std::string(kShellExtLibrary) + " also reported: " + *unregister_failure;
        return fail(AppError::other(text));
    }
    if (unregister_failure)
        lg().warn("{} could not unregister itself; its keys were removed directly: {}", kShellExtLibrary,
                  *unregister_failure);
    return status;
}

} // namespace orv::config
