// Commands of repository status, staging and commits, diffs, the file browser and viewer, and
// the hand-over of repository items to the desktop.
#include "dispatch/blocking.hpp"
#include "dispatch/command.hpp"
#include "dispatch/typed.hpp"

#include <span>

#include "repo/diff_cmds.hpp"
#include "repo/files.hpp"
#include "repo/reveal.hpp"
#include "repo/staging.hpp"
#include "repo/status_cmds.hpp"

namespace orv::dispatch {
namespace {

using namespace orv::repo;

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    command<repo_status_summary, "path">("repo_status", 5, T, R),
    command<repo_files_list, "path">("repo_files", 5, T, R),
    command<repo_stage_paths, "path", "files">("repo_stage", 5, T, R),
    command<repo_unstage_paths, "path", "files">("repo_unstage", 5, T, R),
    command<repo_discard_paths, "path", "files">("repo_discard", 5, T, R),
    command<repo_add_to_gitignore, "path", "file">("repo_add_to_gitignore", 5, T, R),
    command<repo_commit_index, "path", "message">("repo_commit", 5, T, R),
    command<commit_changes_list, "path", "commit">("commit_changes", 5, T, R),
    command<repo_diff_file_text, "path", "file", "staged">("repo_diff_file", 5, T, R),
    command<repo_diff_pair_read, "path", "file", "staged">("repo_diff_pair", 5, T, R),
    command<file_at_revision_text, "path", "file", "revspec">("file_at_revision", 5, T, R),
    command<file_diff_at_commit_text, "path", "file", "commit">("file_diff_at_commit", 5, T, R),
    command<blocking<browse_dir_list>, "path", "rel">("repo_browse_dir", 5, T, R),
    command<blocking<view_file_read>, "path", "rel">("repo_view_file", 5, T, R),
    command<blocking<reveal_repo_file>, "path", "file">("reveal_repo_file", 5, T, R),
    command<open_in_shell, "path">("open_in_shell", 5, T, R),
};

} // namespace

std::span<const CommandEntry> repo_status_commands() { return kCommands; }

} // namespace orv::dispatch
