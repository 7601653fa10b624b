#include "repo/lfs.hpp"

#include "core/text.hpp"
#include "git/index_ops.hpp"
#include "git/ref_name.hpp"
#include "git/repository.hpp"

namespace orv::repo {
namespace {

bool blank(std::string_view s) { return text::trim_unicode_ws(s).empty(); }

std::string ref_or(const std::optional<std::string>& ref_spec, const char* fallback) {
    return ref_spec && !blank(*ref_spec) ? *ref_spec : std::string(fallback);
}

// Outside a repository Git LFS still acts: `install` and `uninstall` change the user's global
// configuration and other runs leave a log folder behind. So the folder must be a repository.
Result<git::GitCliOutput> run_lfs(std::string_view path, const std::vector<std::string>& args) {
    ORV_TRY(git::git_repo_check(path));
    return git::git_run_cli(path, args);
}

// All patterns travel in one --include= argument, which is why none may hold a comma. The ref is
// a ref name and nothing else: Git LFS would take "--everything" or "--object-map=<file>" as
// options that rewrite every branch or write a file anywhere.
Result<git::GitCliOutput> migrate(std::string_view path, const char* direction,
                                  const std::vector<std::string>& patterns,
                                  const std::optional<std::string>& ref_spec) {
    auto joined = ORV_TRY(git::lfs_patterns_validate(patterns));
    const std::string ref = ref_or(ref_spec, "HEAD");
    ORV_TRY(git::git_ref_name_check(git::RefKind::Ref, ref));
    return run_lfs(path, {"lfs", "migrate", direction, "--include=" + joined, ref});
}

} // namespace

Result<git::GitCliOutput> lfs_install(std::string_view path) { return run_lfs(path, {"lfs", "install"}); }

Result<git::GitCliOutput> lfs_uninstall(std::string_view path) {
    return run_lfs(path, {"lfs", "uninstall"});
}

Result<git::GitCliOutput> lfs_track(std::string_view path, std::string_view pattern) {
    if (blank(pattern)) return fail(AppError::invalid("track pattern is empty"));
    return run_lfs(path, {"lfs", "track", std::string(pattern)});
}

Result<git::GitCliOutput> lfs_untrack(std::string_view path, std::string_view pattern) {
    if (blank(pattern)) return fail(AppError::invalid("untrack pattern is empty"));
    return run_lfs(path, {"lfs", "untrack", std::string(pattern)});
}

Result<git::GitCliOutput> lfs_fetch(std::string_view path, const std::optional<std::string>& ref_spec) {
    // The word names the remote; Git LFS would read one with a leading "-" as an option.
    const std::string remote = ref_or(ref_spec, "origin");
    if (remote.front() == '-') return fail(AppError::invalid("remote name must not begin with '-'"));
    return run_lfs(path, {"lfs", "fetch", remote});
}

Result<git::GitCliOutput> lfs_fetch_all(std::string_view path) {
    return run_lfs(path, {"lfs", "fetch", "--all"});
}

Result<git::GitCliOutput> lfs_pull(std::string_view path) { return run_lfs(path, {"lfs", "pull"}); }

Result<git::GitCliOutput> lfs_prune(std::string_view path, bool dry_run) {
    std::vector<std::string> args = {"lfs", "prune"};
    if (dry_run) args.emplace_back("--dry-run");
    return run_lfs(path, args);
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
