#include "repo/reveal.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/log.hpp"
#include "core/process.hpp"
#include "repo/files.hpp"

ORV_LOG_TARGET("orvane_lib::repo::reveal")

namespace orv::repo {

Result<void> reveal_repo_file(std::string_view path, std::string_view file) {
    std::filesystem::path target = ORV_TRY(resolve_in_repo(path, file));
    // The file managers' openers cannot select an item, so its folder is what opens.
    const std::string folder = target.parent_path().string();
    process::Options o;
    o.argv = {"xdg-open", folder};
    auto opened = process::start_detached(o);
    if (opened) return {};
    lg().debug("xdg-open did not start ({}); trying gio", opened.error().display());
    o.argv = {"gio", "open", folder};
    if (process::start_detached(o)) return {};
    return opened;
}

Result<void> open_in_shell(std::string_view path) {
    // An empty folder would mean the program's own working folder, and a NUL would cut the
    // folder short; neither is the folder asked for.
    if (path.empty()) return fail(AppError::io_errno(ENOENT));
    if (path.find('\0') != std::string_view::npos) return fail(AppError::io_errno(EINVAL));
    const char* terminal = std::getenv("TERMINAL");
    process::Options o;
    o.argv = {terminal && *terminal ? std::string(terminal) : std::string("x-terminal-emulator")};
    o.cwd = std::string(path);
    return process::start_detached(o);
}

} // namespace orv::repo
