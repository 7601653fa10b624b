#pragma once
// The interactive rebase: the plan of the commits between a base and HEAD, and its run
// through git with a sequence editor that copies the plan's todo file over git's own list, so
// that no editor ever waits for a person. Also the plan records other commands decode.

#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/runner.hpp"
#include "workspace/shared_records.hpp"

namespace orv::repo {

using workspace::RebaseStep;

// One line of the plan of the rebase visualisation's apply request.
struct RebaseApplyEntry {
    std::string action; // any text: the command that runs the plan judges it
    std::string oid;
};
ORV_RECORD(RebaseApplyEntry, field("action", &RebaseApplyEntry::action), field("oid", &RebaseApplyEntry::oid))

struct RebaseApplyReq {
    std::string path;
    std::string base;
    std::vector<RebaseApplyEntry> entries; // in plan order; may be empty
};
ORV_RECORD(RebaseApplyReq, field("path", &RebaseApplyReq::path), field("base", &RebaseApplyReq::base),
           field("entries", &RebaseApplyReq::entries))

inline constexpr std::string_view kRebaseTodoFile = "orv-rebase-todo.txt";

// "pick", "reword", "edit", "squash", "fixup" or "drop", exactly.
bool rebase_action_parse(std::string_view action);

// The commits reachable from HEAD but not from `base`, oldest first, each a "pick". Blocking.
Result<std::vector<RebaseStep>> interactive_rebase_plan(std::string_view path, std::string_view base);

// The todo text of a plan, one line per step ("# drop ..." for a dropped one), after the
// checks of the run: an empty plan, an unknown action and a plan of drops only are Invalid.
Result<std::string> rebase_todo_text(const std::vector<RebaseStep>& plan);

// Writes the plan to the todo file in the git directory and runs `git rebase --interactive
// <base>` with the sequence editor; a rebase that stops is answered, not an error. Blocking.
Result<git::GitCliOutput> interactive_rebase_run(std::string_view path, std::string_view base,
                                                 const std::vector<RebaseStep>& plan);

// `git rebase --abort`; the todo file stays. Blocking.
Result<git::GitCliOutput> interactive_rebase_abort(std::string_view path);

} // namespace orv::repo
