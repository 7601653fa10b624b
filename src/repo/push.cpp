#include "repo/push.hpp"

#include <array>
#include <utility>
#include <vector>

#include "core/text.hpp"
#include "git/branches.hpp"
#include "git/ref_name.hpp"
#include "security/enforce.hpp"

namespace orv::repo {
namespace {

struct ProtectionRow {
    std::vector<std::string_view> phrases; // lower case
    std::string_view reason;
};

const std::array<ProtectionRow, 5>& protection_rows() {
    static const std::array<ProtectionRow, 5> rows = {{
        {{"you are not allowed to push code to protected branches"},
         "GitLab: this branch is protected against direct pushes"},
        {{"gh006", "protected branch update failed"}, "GitHub: protected branch rejected the push"},
        {{"pre-receive hook declined"}, "Server pre-receive hook rejected the push"},
        {{"remote rejected", "[rejected]"}, "Remote rejected the push (likely branch protection)"},
        {{"cannot lock ref", "denied"}, "Remote denied the push"},
    }};
    return rows;
}

} // namespace

// Matched on git's standard error because nothing else carries it: why a push was refused is the
// server's own words, relayed by git after "remote:"; no exit code or machine-readable output of
// git tells a protected branch from any other refusal.
std::optional<std::string> push_rejection_protected_branch(std::string_view stderr_text) {
    const std::string lower = text::to_lower_unicode(stderr_text);
    for (const auto& row : protection_rows())
        for (auto phrase : row.phrases)
            if (lower.find(phrase) != std::string::npos) return std::string(row.reason);
    return std::nullopt;
}

Result<git::GitCliOutput> repo_push_run(std::string_view path, bool force) {
    auto action = force ? security::EnforceAction::ForcePush : security::EnforceAction::Push;
    if (auto block = security::enforce_evaluate(path, action))
        return fail(AppError::other("push blocked by team enforcement: " + block->text()));
    std::vector<std::string> args = {"push"};
    if (force) args.emplace_back("--force-with-lease");
    return git::git_run_cli(path, args);
}

Result<git::GitCliOutput> push_branch_run(std::string_view path, std::string_view branch, bool set_upstream) {
    // The word after the remote is a refspec to git: ":feature" would delete the remote branch,
    // "+feature:main" force another one, and a leading "-" would be an option.
    ORV_TRY(git::git_ref_name_check(git::RefKind::Branch, branch));
    std::vector<std::string> args = {"push"};
    if (set_upstream) args.emplace_back("-u");
    args.emplace_back("origin");
    args.emplace_back(branch);
    return git::git_run_cli(path, args);
}

Result<SmartPushResult> smart_push_run(std::string_view path) {
    auto out = ORV_TRY(git::git_run_cli(path, {"push"}));
    SmartPushResult r;
    r.ok = out.exit_code == 0;
    if (!r.ok) {
        r.detection_reason = push_rejection_protected_branch(out.stderr_text);
        r.protected_branch_detected = r.detection_reason.has_value();
    }
    r.stdout_text = std::move(out.stdout_text);
    r.stderr_text = std::move(out.stderr_text);
    r.exit_code = out.exit_code;
    r.current_branch = git::git_head_shorthand(path);
    return r;
}

} // namespace orv::repo
