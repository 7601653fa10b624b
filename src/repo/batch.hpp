#pragma once
// Batch runs: one operation applied to a list of repositories in the given order, every step
// reported as a `batch::progress` event and the end as one `batch::done` event. One
// repository's failure never stops the run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "repo/batch_op.hpp"

namespace orv::repo {

struct BatchProgress {
    std::string op;
    std::string path;
    std::string name;
    std::string stage; // "start", "done" or "error"
    std::string stdout_text;
    std::string stderr_text;
    std::optional<std::int32_t> exit_code;
    std::optional<std::string> error;
};
ORV_RECORD(BatchProgress, field("op", &BatchProgress::op), field("path", &BatchProgress::path),
           field("name", &BatchProgress::name), field("stage", &BatchProgress::stage),
           field("stdout", &BatchProgress::stdout_text), field("stderr", &BatchProgress::stderr_text),
           field("exit_code", &BatchProgress::exit_code), field("error", &BatchProgress::error))

inline constexpr std::string_view kBatchProgressEvent = "batch::progress";
inline constexpr std::string_view kBatchDoneEvent = "batch::done";

// What one repository's operation produced.
struct BatchOutput {
    std::string stdout_text;
    std::string stderr_text;
    std::optional<std::int32_t> exit_code;
};

// The last component of a path, a trailing separator ignored; "?" when there is none or it is
// not valid UTF-8.
std::string batch_repo_name(std::string_view path);

// The operation on one repository. Blocking.
Result<BatchOutput> batch_op_run(const BatchOp& op, std::string_view path);

using BatchEmit = std::function<void(std::string_view event, const Json& payload)>;

// The whole run; each repository holds one worker-pool permit while its operation runs.
void batch_run(const BatchOp& op, const std::vector<std::string>& paths, const BatchEmit& emit);

} // namespace orv::repo
