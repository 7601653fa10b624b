#include "repo/submodules.hpp"

#include "core/text.hpp"
#include "git/worktree_path.hpp"

namespace orv::repo {
namespace {

bool blank(std::string_view s) { return text::trim_unicode_ws(s).empty(); }

Result<git::GitCliOutput> run(std::string_view path, std::vector<std::string> args) {
    return git::git_run_cli(path, args);
}

} // namespace

Result<git::GitCliOutput> submodule_add(std::string_view path, std::string_view url, std::string_view target_path,
                                        const std::optional<std::string>& branch) {
    if (blank(url)) return fail(AppError::invalid("submodule URL is empty"));
    if (blank(target_path)) return fail(AppError::invalid("submodule target path is empty"));
    // git would clone into a linked folder before its own check refuses the path.
    ORV_TRY(git::git_worktree_path_check(path, target_path));
    std::vector<std::string> args = {"submodule", "add"};
    if (branch && !blank(*branch)) args.insert(args.end(), {"-b", *branch});
    args.insert(args.end(), {"--", std::string(url), std::string(target_path)});
    return run(path, std::move(args));
}

Result<git::GitCliOutput> submodule_update(std::string_view path, std::string_view name, bool init, bool recursive) {
    std::vector<std::string> args = {"submodule", "update"};
    if (init) args.emplace_back("--init");
    if (recursive) args.emplace_back("--recursive");
    if (!name.empty()) args.insert(args.end(), {"--", std::string(name)});
    return run(path, std::move(args));
}

Result<git::GitCliOutput> submodule_sync(std::string_view path, std::string_view name) {
    std::vector<std::string> args = {"submodule", "sync", "--recursive"};
    if (!name.empty()) args.insert(args.end(), {"--", std::string(name)});
    return run(path, std::move(args));
}

Result<git::GitCliOutput> submodule_deinit(std::string_view path, std::string_view name, bool force) {
    if (blank(name)) return fail(AppError::invalid("submodule name is empty"));
    std::vector<std::string> args = {"submodule", "deinit"};
    if (force) args.emplace_back("--force");
    args.insert(args.end(), {"--", std::string(name)});
    return run(path, std::move(args));
}

} // namespace orv::repo
