#pragma once
// The real program started as a child process: its stdout and stderr (where logs go) read
// line by line, signals sent, its exit awaited. For tests that drive `orvane` end to end.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::test {

class Program {
public:
    // Starts ORV_TEST_PROGRAM with `args` in the current environment (set up a TempHome first).
    explicit Program(const std::vector<std::string>& args);
    ~Program(); // kills the child if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The next line of standard output; none when the stream ends or the wait runs out.
    std::optional<std::string> read_line(std::chrono::milliseconds wait = std::chrono::seconds(30));
    // Reads lines until one contains `needle`; returns it.
    std::optional<std::string> wait_for_line(const std::string& needle,
                                             std::chrono::milliseconds wait = std::chrono::seconds(30));
    void signal(int sig);
    // The exit code (128 + signal for a signalled child); none when the wait runs out.
    std::optional<int> wait(std::chrono::milliseconds wait = std::chrono::seconds(30));
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

// Runs the program (or a copy of it elsewhere) to its end: exit code, stdout and stderr.
struct Finished {
    int code;
    std::string out, err;
};
Finished run_program(const std::vector<std::string>& args, const std::string& program = ORV_TEST_PROGRAM);

} // namespace orv::test
