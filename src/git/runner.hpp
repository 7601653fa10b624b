#pragma once
// The git command-line runner: git in a repository without prompts or editors, with the
// verified encrypted credential helper forced for network commands, and the complete output.

#include <optional>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "core/process.hpp"

namespace orv::git {

struct GitCliOutput {
    std::string stdout_text; // standard output, invalid UTF-8 replaced
    std::string stderr_text;
    std::optional<std::int32_t> exit_code;
    std::string command; // "git " + the caller's arguments joined with spaces, URL credentials masked
};
ORV_RECORD(GitCliOutput, field("stdout", &GitCliOutput::stdout_text), field("stderr", &GitCliOutput::stderr_text),
           field("exit_code", &GitCliOutput::exit_code), field("command", &GitCliOutput::command))

using GitEnv = std::vector<std::pair<std::string, std::string>>;

// Blocking: callers run it on the blocking pool. A non-zero exit is a result, not an error.
// Network commands refuse to start unless every HTTP(S) remote involved has a verified
// encrypted credential helper. `env` is set for git on top of the runner's own variables.
Result<GitCliOutput> git_run_cli(std::string_view repo_path, const std::vector<std::string>& args,
                                 const GitEnv& env = {});

// The one place the git program is started. `opts.argv` holds git's arguments only; the rest
// of `opts` applies as given and nothing is added: no network helper override, no prompt or
// editor settings. For the runs git_run_cli does not fit (input on stdin, an environment of
// their own, settings git must read without the credential override). Blocking.
tl::expected<process::Output, process::RunError> git_run_plain_staged(process::Options opts);
// The same; a run that could not start or be followed is the runner's Io error.
Result<process::Output> git_run_plain(process::Options opts);

// The record as the commands that answer with it write it.
Json git_cli_output_serialize(const GitCliOutput& out);

// The argument list git receives: for a network command the `-c` overrides that force the
// verified helper for every HTTP(S) URL involved, then `args` unchanged; otherwise `args`.
Result<std::vector<std::string>> git_credential_helper_args(std::string_view repo_path,
                                                            const std::vector<std::string>& args);

// An absolute URL with the scheme http or https, in any case.
bool is_http_remote_url(std::string_view text);

// In smoke-capture mode (ORV_SMOKE_CAP_DIR set) git trusts every repository whatever its owner.
void git_runner_safe_directory_env(process::Options& cmd);

// The folder of the program's git helper scripts: its own data folder; without one, a folder
// only this user can enter, made fresh, never a name others could have prepared in the shared
// temporary folder.
std::filesystem::path git_script_folder();

// Writes an executable script beside `file` and renames it over it, so that a git started
// meanwhile never runs a half-written script. Failures are logged.
void git_write_script(const std::filesystem::path& file, std::string_view content);

// A script that exits at once, so that git continues with its default text wherever it would
// open an editor. The path is fixed on first use; the file is written again when it went missing.
std::string git_noop_editor_path();

} // namespace orv::git
