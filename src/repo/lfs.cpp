#include "repo/lfs.hpp"

#include "core/text.hpp"
#include "git/index_ops.hpp"

namespace orv::repo {
namespace {

bool blank(std::string_view s) { return text::trim_unicode_ws(s).empty(); }

std::string ref_or(const std::optional<std::string>& ref_spec, const char* fallback) {
    return ref_spec && !blank(*ref_spec) ? *ref_spec : std::string(fallback);
}

// All patterns travel in one --include= argument, which is why none may hold a comma.
Result<git::GitCliOutput> migrate(std::string_view path, const char* direction,
                                  const std::vector<std::string>& patterns,
                                  const std::optional<std::string>& ref_spec) {
    auto joined = ORV_TRY(git::lfs_patterns_validate(patterns));
    return git::git_run_cli(path, {"lfs", "migrate", direction, "--include=" + joined, ref_or(ref_spec, "HEAD")});
}

} // namespace

Result<git::GitCliOutput> lfs_install(std::string_view path) { return git::git_run_cli(path, {"lfs", "install"}); }

Result<git::GitCliOutput> lfs_uninstall(std::string_view path) {
    return git::git_run_cli(path, {"lfs", "uninstall"});
}

Result<git::GitCliOutput> lfs_track(std::string_view path, std::string_view pattern) {
    if (blank(pattern)) return fail(AppError::invalid("track pattern is empty"));
    return git::git_run_cli(path, {"lfs", "track", std::string(pattern)});
}

Result<git::GitCliOutput> lfs_untrack(std::string_view path, std::string_view pattern) {
    if (blank(pattern)) return fail(AppError::invalid("untrack pattern is empty"));
    return git::git_run_cli(path, {"lfs", "untrack", std::string(pattern)});
}

Result<git::GitCliOutput> lfs_fetch(std::string_view path, const std::optional<std::string>& ref_spec) {
    return git::git_run_cli(path, {"lfs", "fetch", ref_or(ref_spec, "origin")});
}

Result<git::GitCliOutput> lfs_fetch_all(std::string_view path) {
    return git::git_run_cli(path, {"lfs", "fetch", "--all"});
}

Result<git::GitCliOutput> lfs_pull(std::string_view path) { return git::git_run_cli(path, {"lfs", "pull"}); }

Result<git::GitCliOutput> lfs_prune(std::string_view path, bool dry_run) {
    std::vector<std::string> args = {"lfs", "prune"};
    if (dry_run) args.emplace_back("--dry-run");
    return git::git_run_cli(path, args);
}

Result<git::GitCliOutput> lfs_migrate_import(std::string_view path, const std::vector<std::string>& patterns,
                                             const std::optional<std::string>& ref_spec) {
    return migrate(path, "import", patterns, ref_spec);
}

Result<git::GitCliOutput> lfs_migrate_export(std::string_view path, const std::vector<std::string>& patterns,
                                             const std::optional<std::string>& ref_spec) {
    return migrate(path, "export", patterns, ref_spec);
}

} // namespace orv::repo
