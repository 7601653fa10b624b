#include "repo/rebase.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "core/log.hpp"
#include "core/process.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "git/branches.hpp"
#include "git/repository.hpp"
#include "git/runner.hpp"
#include "repo/editor_scripts.hpp"

ORV_LOG_TARGET("orvane_lib::repo::rebase")

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

Result<void> check_base(std::string_view base) {
    if (text::trim_unicode_ws(base).empty()) return fail(AppError::invalid("base revspec is empty"));
    return {};
}

bool is_hex_id(std::string_view oid) {
    if (oid.empty() || oid.size() > 64) return false;
    return std::all_of(oid.begin(), oid.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string one_line(std::string summary) {
    std::replace_if(summary.begin(), summary.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return summary;
}

} // namespace

bool rebase_action_parse(std::string_view action) {
    return action == "pick" || action == "reword" || action == "edit" || action == "squash" || action == "fixup" ||
           action == "drop";
}

Result<std::vector<RebaseStep>> interactive_rebase_plan(std::string_view path, std::string_view base) {
    auto commits = ORV_TRY(git::git_rebase_plan(path, base));
    std::vector<RebaseStep> plan;
    plan.reserve(commits.size());
    for (auto& c : commits)
        plan.push_back(RebaseStep{std::move(c.oid), std::move(c.short_oid), std::move(c.action), std::move(c.summary),
                                  std::move(c.body)});
    return plan;
}

Result<std::string> rebase_todo_text(const std::vector<RebaseStep>& plan) {
    if (plan.empty()) return fail(AppError::invalid("rebase plan is empty"));
    std::string todo;
    std::size_t kept = 0;
    for (const auto& step : plan) {
        if (!rebase_action_parse(step.action))
            return fail(AppError::invalid("invalid rebase action: '" + step.action + "'"));
        // Each step is one todo line: an id or summary that could start a second line (an
        // "exec" line, say) would make git run what the plan never showed.
        if (!is_hex_id(step.oid)) return fail(AppError::invalid("invalid commit id in rebase plan: '" + step.oid + "'"));
        const std::string summary = one_line(step.summary);
        // A dropped commit is left out of git's list; the comment keeps the plan readable.
        if (step.action == "drop") {
            todo += "# drop " + step.oid + " " + summary + "\n";
        } else {
            todo += step.action + " " + step.oid + " " + summary + "\n";
            ++kept;
        }
    }
    if (kept == 0)
        return fail(AppError::invalid("every step in the plan is set to 'drop'; refusing to run an empty rebase"));
    return todo;
}

Result<git::GitCliOutput> interactive_rebase_run(std::string_view path, std::string_view base,
                                                 const std::vector<RebaseStep>& plan) {
    ORV_TRY(check_base(base));
    auto todo = ORV_TRY(rebase_todo_text(plan));
    const fs::path todo_file = ORV_TRY(git::git_repo_folders(path)).git_dir / kRebaseTodoFile;
    ORV_TRY(write_file_synced(todo_file, todo));

    const std::string noop = editor_command_for(editor_script_noop_path());
    process::Options cmd;
    // A base beginning with "-" is a revision git fails to find, never an option.
    cmd.argv = {"rebase", "--interactive", "--end-of-options", std::string(base)};
    cmd.cwd = fs::path(path);
    cmd.env_set = {{"GIT_TERMINAL_PROMPT", "0"},
                   {"GCM_INTERACTIVE", "Never"},
                   {"ORV_REBASE_PLAN", todo_file.generic_string()},
                   {"GIT_SEQUENCE_EDITOR", editor_command_for(editor_script_sequence_path())},
                   {"GIT_EDITOR", noop},
                   {"EDITOR", noop},
                   {"VISUAL", noop}};
    git::git_runner_safe_directory_env(cmd);
    cmd.stdout_cap = SIZE_MAX;
    cmd.stderr_cap = SIZE_MAX;
    auto run = ORV_TRY(git::git_run_plain(std::move(cmd)));

    git::GitCliOutput out;
    out.stdout_text = text::from_utf8_lossy(run.out);
    out.stderr_text = text::from_utf8_lossy(run.err);
    if (run.exit_code) out.exit_code = *run.exit_code;
    out.command = "git rebase --interactive " + std::string(base);
    lg().debug("interactive rebase onto {} in {} ended with {}", base, path,
              run.exit_code ? std::to_string(*run.exit_code) : std::string("no exit code"));
    return out;
}

Result<git::GitCliOutput> interactive_rebase_abort(std::string_view path) {
    return git::git_run_cli(path, {"rebase", "--abort"});
}

} // namespace orv::repo
