#include "repo/op_cmds.hpp"

#include <string>
#include <vector>

namespace orv::repo {
namespace {

// Exact, case-sensitive names: bisect has none on purpose.
bool known_op(std::string_view op) {
    return op == "merge" || op == "rebase" || op == "cherry-pick" || op == "revert";
}

Result<git::GitCliOutput> run_op(std::string_view path, std::string_view op, std::string_view verb) {
    if (!known_op(op))
        return fail(AppError::invalid("cannot " + std::string(verb) + ": unknown op '" + std::string(op) + "'"));
    return git::git_run_cli(path, {std::string(op), "--" + std::string(verb)});
}

} // namespace

Result<git::GitCliOutput> operation_abort(std::string_view path, std::string_view op) {
    return run_op(path, op, "abort");
}

Result<git::GitCliOutput> operation_continue(std::string_view path, std::string_view op) {
    return run_op(path, op, "continue");
}

} // namespace orv::repo
