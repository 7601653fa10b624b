#include "config/clone.hpp"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/runner.hpp"

ORV_LOG_TARGET("orvane_lib::config::clone")

namespace orv::config {
namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view s) { return std::string(text::trim_unicode_ws(s)); }

// Creates `dir` with its missing ancestors and lists the folders it made, outermost first.
Result<std::vector<fs::path>> create_dirs_tracked(const fs::path& dir) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = dir; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    std::vector<fs::path> made;
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, ec) && ec) return fail(AppError::io(ec));
        made.push_back(*it);
    }
    return made;
}

// Removes folders this call made, innermost first, as long as they are still empty.
void remove_made(const std::vector<fs::path>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        std::error_code ec;
        if (fs::is_empty(*it, ec) && !ec) fs::remove(*it, ec);
        if (ec) lg().warn("could not remove the folder {} made for a failed operation: {}", it->string(), ec.message());
    }
}

// "Some(128)" or "None", as the window's texts write an optional exit code.
std::string exit_text(const std::optional<std::int32_t>& code) {
    return code ? "Some(" + std::to_string(*code) + ")" : "None";
}

std::string git_message(const git::GitCliOutput& out) {
    auto err = text::trim_unicode_ws(out.stderr_text);
    return std::string(err.empty() ? text::trim_unicode_ws(out.stdout_text) : err);
}

PathResult result_path(const fs::path& dest) {
    std::error_code ec;
    fs::path canonical = fs::canonical(dest, ec);
    std::string p = text::from_utf8_lossy((ec ? dest : canonical).string());
    if (p.size() >= 4 && p.compare(0, 4, "\\\\?\\") == 0) p.erase(0, 4);
    return {p};
}

// The clone's working folder: the user's home, else the current folder.
fs::path profile_dir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    return ".";
}

} // namespace

std::vector<std::string> git_clone_args(const CloneRequest& req) {
    std::vector<std::string> args = {"clone"};
    if (req.shallow) args.insert(args.end(), {"--depth", "1"});
    if (req.branch) {
        auto b = trimmed(*req.branch);
        if (!b.empty()) args.insert(args.end(), {"--branch", b});
    }
    // The URL and folder are never options, whatever they start with.
    args.insert(args.end(), {"--", trimmed(req.url), trimmed(req.destination)});
    return args;
}

Result<PathResult> git_clone(const CloneRequest& req) {
    const std::string url = trimmed(req.url);
    const std::string dest_text = trimmed(req.destination);
    if (url.empty()) return fail(AppError::other("Clone URL is required"));
    if (dest_text.empty()) return fail(AppError::other("Destination path is required"));

    const fs::path cwd = profile_dir();
    // git resolves a relative destination in its working folder; so does everything here.
    fs::path dest = fs::path(dest_text).is_relative() ? cwd / dest_text : fs::path(dest_text);
    std::vector<fs::path> made;
    if (dest.has_parent_path() && !dest.parent_path().empty()) {
        auto r = create_dirs_tracked(dest.parent_path());
        if (!r) return fail(AppError::other("Failed to create destination parent: " + r.error().payload()));
        made = std::move(*r);
    }

    CloneRequest clean = req;
    clean.url = url;
    clean.destination = dest_text;
    auto out = git::git_run_cli(cwd.string(), git_clone_args(clean));
    if (!out) {
        remove_made(made);
        return fail(AppError::other("git clone failed: " + out.error().display()));
    }
    if (!out->exit_code || *out->exit_code != 0) {
        remove_made(made);
        return fail(AppError::other("git clone failed (exit " + exit_text(out->exit_code) + "): " + git_message(*out)));
    }
    return result_path(dest);
}

Result<PathResult> git_init(const InitRequest& req) {
    const std::string dest_text = trimmed(req.destination);
    std::string branch = req.initial_branch ? trimmed(*req.initial_branch) : std::string();
    if (branch.empty()) branch = "main";
    if (dest_text.empty()) return fail(AppError::other("Destination path is required"));

    const fs::path dest(dest_text);
    std::vector<fs::path> made;
    if (dest.has_parent_path()) {
        auto r = create_dirs_tracked(dest.parent_path());
        if (!r) return fail(AppError::other("Could not create parent directory: " + r.error().payload()));
        made = std::move(*r);
    }
    {
        auto r = create_dirs_tracked(dest);
        if (!r) {
            remove_made(made);
            return fail(AppError::other("Could not create destination directory: " + r.error().payload()));
        }
        made.insert(made.end(), r->begin(), r->end());
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dest / ".git", ec)))
        return fail(AppError::other(dest_text + " already contains a Git repository"));

    auto out = git::git_run_cli(".", {"init", "-b", branch, "--", text::from_utf8_lossy(dest.string())});
    if (!out) {
        remove_made(made);
        return fail(AppError::other("git init failed: " + out.error().display()));
    }
    if (!out->exit_code || *out->exit_code != 0) {
        remove_made(made);
        return fail(AppError::other("git init failed (exit " + exit_text(out->exit_code) + "): " + git_message(*out)));
    }
    return result_path(dest);
}

} // namespace orv::config
