#include "repo/conflicts.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/op_state.hpp"
#include "git/worktree_path.hpp"
#include "repo/files.hpp"

ORV_LOG_TARGET("orvane_lib::repo::conflicts")

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

bool is_link(const fs::path& file) {
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool has_zero_byte(const std::string& bytes) { return bytes.find('\0') != std::string::npos; }

// `root`/`file` for a plain relative path outside the git folder, none for any other path;
// a path through a linked folder is refused, so that neither a read nor a write can be
// redirected out of the working tree.
Result<std::optional<fs::path>> tree_path(std::string_view root, std::string_view file) {
    if (!is_plain_relative_path(file)) return std::nullopt;
    // The git directory is no part of the working tree: a file written there could be a hook.
    for (const auto& part : fs::path(file))
        if (text::to_lower_unicode(part.string()) == ".git") return std::nullopt;
    ORV_TRY(git::git_worktree_path_check(root, file));
    return fs::path(root) / fs::path(file);
}

// A link in the file's place is not followed out of the tree.
std::optional<std::string> read_working(const fs::path& file) {
    if (is_link(file)) return std::nullopt;
    auto bytes = read_file_bytes(file);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

Result<void> write_working(std::string_view root, std::string_view file, std::string_view bytes) {
    auto target = ORV_TRY(tree_path(root, file));
    if (!target) return fail(AppError::invalid("file '" + std::string(file) + "' is outside the working tree"));
    std::error_code ec;
    fs::create_directories(target->parent_path(), ec);
    if (ec) return fail(AppError::io(ec));
    // A link in the file's place is replaced by the file, never written through.
    if (is_link(*target) && ::unlink(target->c_str()) != 0) return fail(AppError::io_errno(errno));
    return write_file_synced(*target, bytes);
}

} // namespace

bool is_plain_relative_path(std::string_view file) {
    if (file.empty()) return false;
    fs::path p(file);
    if (p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

Result<ConflictVersions> conflict_versions_read(std::string_view path, std::string_view file) {
    const auto target = ORV_TRY(tree_path(path, file));
    auto index = ORV_TRY(git::ConflictIndex::open(path, git::ConflictIndex::Use::Read));
    auto stages = ORV_TRY(index.stages(file));
    ConflictVersions out;
    auto read_stage = [&](const std::optional<std::string>& id, std::optional<std::string>& slot) -> Result<void> {
        if (!id) return {};
        auto bytes = ORV_TRY(index.blob(*id));
        out.binary = out.binary || has_zero_byte(bytes);
        slot = text::from_utf8_lossy(bytes);
        return {};
    };
    if (stages) {
        ORV_TRY(read_stage(stages->base_oid, out.base));
        ORV_TRY(read_stage(stages->ours_oid, out.ours));
        ORV_TRY(read_stage(stages->theirs_oid, out.theirs));
    }
    if (target) {
        if (auto bytes = read_working(*target)) {
            out.binary = out.binary || has_zero_byte(*bytes);
            out.working = text::from_utf8_lossy(*bytes);
        }
    }
    return out;
}

Result<void> conflict_resolve_with(std::string_view path, std::string_view file, std::string_view source) {
    ORV_TRY(tree_path(path, file));
    auto index = ORV_TRY(git::ConflictIndex::open(path, git::ConflictIndex::Use::Write));
    auto stages = ORV_TRY(index.stages(file));
    const std::optional<std::string>* side = nullptr;
    if (stages) {
        if (source == "theirs")
            side = &stages->theirs_oid;
        else if (source == "ours")
            side = &stages->ours_oid;
        else if (source == "base")
            side = &stages->base_oid;
        else
            return fail(AppError::invalid("unknown conflict source: " + std::string(source)));
    }
    if (!side || !*side)
        return fail(
            AppError::invalid("no '" + std::string(source) + "' version available for " + std::string(file)));
    auto bytes = ORV_TRY(index.blob(**side));
    ORV_TRY(write_working(path, file, bytes));
    lg().debug("resolved {} with the {} version", file, source);
    return index.stage_resolved(file);
}

Result<void> conflict_resolve_with_content(std::string_view path, std::string_view file, std::string_view content) {
    if (!ORV_TRY(tree_path(path, file)))
        return fail(AppError::invalid("file '" + std::string(file) + "' is outside the working tree"));
    auto index = ORV_TRY(git::ConflictIndex::open(path, git::ConflictIndex::Use::Write));
    ORV_TRY(write_working(path, file, content));
    return index.stage_resolved(file);
}

} // namespace orv::repo
