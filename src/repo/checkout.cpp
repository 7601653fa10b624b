#include "repo/checkout.hpp"

#include "core/text.hpp"
#include "git/branches.hpp"
#include "git/ref_name.hpp"
#include "git/runner.hpp"

namespace orv::repo {

Result<std::optional<std::string>> repo_checkout_branch(std::string_view path, std::string_view branch,
                                                        bool create_if_missing) {
    return git::git_switch_branch(path, branch, create_if_missing);
}

Result<void> repo_create_branch_at_head(std::string_view path, std::string_view name) {
    if (text::trim_unicode_ws(name).empty()) return fail(AppError::invalid("branch name is empty"));
    return git::git_create_branch_at_head(path, name);
}

Result<void> repo_reset_branch_to_upstream(std::string_view path, std::string_view branch) {
    // A branch name, not a revision: "main~3" or "main@{1}" would reset somewhere else.
    ORV_TRY(git::git_ref_name_check(git::RefKind::Branch, branch));
    const std::string target = "origin/" + std::string(branch);
    auto out = ORV_TRY(git::git_run_cli(path, {"reset", "--hard", target}));
    if (out.exit_code && *out.exit_code == 0) return {};
    return fail(AppError::other("reset --hard " + target + " failed: " + out.stderr_text));
}

} // namespace orv::repo
