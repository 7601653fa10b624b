#pragma once
// The one way the program starts child processes (git, gpg, ssh, tools): an argv vector, never
// a shell string; inherited environment with overrides and removals; stdin from bytes or the
// null device (a child never gets a terminal); capped output; time-out and cancellation
// checked every 50 ms; optional line streaming. Blocking: callers run it on the blocking pool.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace orv::process {

inline constexpr std::size_t kDefaultOutputCap = 256 * 1024;
inline constexpr std::chrono::milliseconds kPollInterval{50};

enum class Stream { Stdout, Stderr };

struct Options {
    // argv[0] is the program; without a slash it is looked up on the child's PATH.
    std::vector<std::string> argv;
    // Empty: the parent's working directory.
    std::filesystem::path cwd;
    // Applied to the inherited environment: removals first, then overrides.
    std::vector<std::string> env_remove;
    std::vector<std::pair<std::string, std::string>> env_set;
    // Written in full, then closed; absent: stdin is the null device.
    std::optional<std::string> stdin_data;
    // The whole process group is killed when it runs longer.
    std::optional<std::chrono::milliseconds> timeout;
    // Bytes kept per stream; the rest is read and discarded so the child never blocks.
    std::size_t stdout_cap = kDefaultOutputCap;
    std::size_t stderr_cap = kDefaultOutputCap;
    // Called on the running thread with each line as it arrives (without its "\n" or "\r\n");
    // a final line without a line feed counts too.
    std::function<void(Stream, std::string_view)> on_line;
    // Set by another thread to stop the run: the process group is killed.
    const std::atomic<bool>* cancel = nullptr;
};

struct Output {
    // Exit code of a process that exited; absent when a signal ended it.
    std::optional<int> exit_code;
    std::optional<int> signal;
    std::string out; // standard output, raw bytes, at most stdout_cap
    std::string err; // standard error, raw bytes, at most stderr_cap
    bool out_truncated = false;
    bool err_truncated = false;
    bool timed_out = false;
    bool cancelled = false;
    // The child closed its stdin or ended before all of stdin_data could be written.
    bool stdin_unread = false;

    bool success() const { return exit_code && *exit_code == 0; }
};

// Where a run failed, for callers that word each failure their own way.
enum class Stage { Start, Input, Collect };

struct RunError {
    Stage stage;
    AppError error; // Io with the operating-system error, or Invalid for an empty argv
};

tl::expected<Output, RunError> run_staged(const Options& opts);

// A run that could not start or be followed is an Io error; a non-zero exit is a result.
Result<Output> run(const Options& opts);

// Starts a program that outlives the call and is never waited for (a file manager, a
// terminal): `argv`, `cwd` and the environment settings of `opts` apply, the standard streams
// are the null device, it leads a session of its own and the system reaps it. Returns once it
// has started; fails (Io with the system's reason) when it cannot be started, for example when
// the program or the working folder does not exist.
Result<void> start_detached(const Options& opts);

} // namespace orv::process
