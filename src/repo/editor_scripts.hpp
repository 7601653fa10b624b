#pragma once
// The editors git is given so that it never waits for a person: the no-op editor (the git
// runner's) and the sequence editor of the interactive rebase, which copies the plan named by
// ORV_REBASE_PLAN over git's own todo list. Both are shell scripts in the program's private
// data folder, written at first use in a process.

#include <string>
#include <string_view>

namespace orv::repo {

// The exact bytes of the sequence-editor script.
std::string_view sequence_editor_script_text();

// Full path of "sequence-editor.sh", forward slashes; the same text for the life of the
// process. Never fails: a folder or file that cannot be written is logged and the path is
// handed out all the same.
std::string editor_script_sequence_path();

// Full path of the no-op editor script (the git runner's), on the same terms.
std::string editor_script_noop_path();

// The value of an editor variable naming `script`: git hands that value to the shell when it
// holds anything but plain path characters, so such a path is quoted for it.
std::string editor_command_for(std::string_view script);

} // namespace orv::repo
