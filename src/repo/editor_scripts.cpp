#include "repo/editor_scripts.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/runner.hpp"

ORV_LOG_TARGET("orvane_lib::repo::editor_scripts")

namespace orv::repo {
namespace {

namespace fs = std::filesystem;

// "$1" is the todo file git wants edited. A failed copy leaves git's own list in place, and
// the script succeeds whatever happens so that git goes on.
constexpr std::string_view kSequenceEditor = "#!/bin/sh\n"
                                             "if [ -n \"$ORV_REBASE_PLAN\" ]; then\n"
                                             "    cp -f -- \"$ORV_REBASE_PLAN\" \"$1\" >/dev/null 2>&1\n"
                                             "fi\n"
                                             "exit 0\n";

bool plain_path_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@';
}

} // namespace

std::string_view sequence_editor_script_text() { return kSequenceEditor; }

std::string editor_script_sequence_path() {
    static std::mutex mutex;
    static std::optional<fs::path> file;
    std::lock_guard lock(mutex);
    std::error_code ec;
    if (!file) {
        file = git::git_script_folder() / "sequence-editor.sh";
        git::git_write_script(*file, kSequenceEditor);
    } else if (!fs::exists(*file, ec)) {
        // A script removed while the program runs (a cleaned data folder) is put back.
        git::git_write_script(*file, kSequenceEditor);
    }
    return file->generic_string();
}

std::string editor_script_noop_path() { return git::git_noop_editor_path(); }

std::string editor_command_for(std::string_view script) {
    bool plain = !script.empty();
    for (char c : script)
        plain = plain && plain_path_char(c);
    if (plain) return std::string(script);
    return text::sh_single_quoted(script);
}

} // namespace orv::repo
