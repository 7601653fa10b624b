#include "repo/staging.hpp"

#include "git/commit.hpp"
#include "git/index_ops.hpp"
#include "runtime/runtime.hpp"

namespace orv::repo {
namespace {

Result<void> refuse_nul(const std::vector<std::string>& files) {
    for (const auto& f : files)
        if (f.find('\0') != std::string::npos) return fail(AppError::invalid("path contains a NUL character"));
    return {};
}

} // namespace

Result<void> repo_stage_paths(std::string_view path, const std::vector<std::string>& files) {
    ORV_TRY(refuse_nul(files));
    std::string p(path);
    return runtime::block_on([&] { return git::git_stage_paths(p, files); });
}

Result<void> repo_unstage_paths(std::string_view path, const std::vector<std::string>& files) {
    ORV_TRY(refuse_nul(files));
    std::string p(path);
    return runtime::block_on([&] { return git::git_reset_paths(p, files); });
}

Result<void> repo_discard_paths(std::string_view path, const std::vector<std::string>& files) {
    ORV_TRY(refuse_nul(files));
    std::string p(path);
    return runtime::block_on([&] { return git::git_discard_paths(p, files); });
}

Result<bool> repo_add_to_gitignore(std::string_view path, std::string_view file) {
    std::string p(path), f(file);
    if (f.find('\0') != std::string::npos) return fail(AppError::invalid("file must be a repository-relative path"));
    return runtime::block_on([&] { return git::git_add_to_gitignore(p, f); });
}

Result<std::string> repo_commit_index(std::string_view path, std::string_view message) {
    std::string p(path), m(message);
    // libgit2 takes the message as C text: it would be stored cut short at the NUL.
    if (m.find('\0') != std::string::npos) return fail(AppError::invalid("commit message contains a NUL character"));
    return runtime::block_on([&] { return git::git_commit_staged(p, m); });
}

Result<std::vector<git::DiffStat>> commit_changes_list(std::string_view path, std::string_view commit) {
    std::string p(path), c(commit);
    return runtime::block_on([&] { return git::git_commit_changes(p, c); });
}

} // namespace orv::repo
