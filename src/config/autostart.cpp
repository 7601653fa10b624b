#include "config/autostart.hpp"

#include "core/folders.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "platform/registry.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

} // namespace

// One Exec argument: quoted, with the characters the desktop entry format reserves inside
// quotes escaped, then the string-value escapes applied on top, and "%" doubled for field codes.
std::string desktop_exec_argument(std::string_view arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

std::string autostart_value_data(std::string_view program) { return "\"" + std::string(program) + "\" --autostart"; }

std::string autostart_desktop_entry(std::string_view program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane\n"
           "Exec=" +
           desktop_exec_argument(program) +
           " --autostart\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Result<fs::path> autostart_desktop_path() {
    auto root = folders::roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    return *root / "autostart" / "orvane.desktop";
}

Result<void> autostart_set_for(bool enabled, const fs::path& program) {
    auto desktop = ORV_TRY(autostart_desktop_path());
    if (enabled) {
        const std::string path = program.string();
        if (!text::is_valid_utf8(path)) return fail(AppError::other("current_exe path is not valid UTF-8"));
        if (auto r = reg::set_string(kRunKey, kRunValue, autostart_value_data(path)); !r)
            return fail(AppError::other(r.error().display()));
        std::error_code ec;
        fs::create_directories(desktop.parent_path(), ec);
        if (ec) return fail(AppError::other(AppError::io(ec).payload()));
        if (auto r = write_file_atomic(desktop, autostart_desktop_entry(path)); !r)
            return fail(AppError::other(r.error().payload()));
        return {};
    }
    if (auto r = reg::delete_value(kRunKey, kRunValue); !r) return fail(AppError::other(r.error().display()));
    std::error_code ec;
    fs::remove(desktop, ec); // already absent is fine
    if (ec) return fail(AppError::other(AppError::io(ec).payload()));
    return {};
}

Result<void> autostart_set(bool enabled) {
    auto exe = folders::program_path();
    if (enabled && !exe) return fail(AppError::other(exe.error().payload()));
    return autostart_set_for(enabled, exe ? *exe : fs::path());
}

Result<bool> autostart_is_enabled() {
    auto v = ORV_TRY(reg::get_string(kRunKey, kRunValue));
    return v.has_value();
}

} // namespace orv::config
