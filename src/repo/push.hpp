#pragma once
// Pushing: the plain push after the team enforcement rules had their say, one branch to origin,
// and the push that recognises a server's branch protection in git's error output. Blocking:
// callers run them on the blocking pool.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/runner.hpp"

namespace orv::repo {

struct SmartPushResult {
    bool ok = false;
    std::string stdout_text;
    std::string stderr_text;
    std::optional<std::int32_t> exit_code;
    bool protected_branch_detected = false;
    std::optional<std::string> detection_reason;
    std::optional<std::string> current_branch;
};
ORV_RECORD(SmartPushResult, field("ok", &SmartPushResult::ok), field("stdout", &SmartPushResult::stdout_text),
           field("stderr", &SmartPushResult::stderr_text), field("exit_code", &SmartPushResult::exit_code),
           field("protected_branch_detected", &SmartPushResult::protected_branch_detected),
           field("detection_reason", &SmartPushResult::detection_reason),
           field("current_branch", &SmartPushResult::current_branch))

// Why a failed push's error output looks like a branch protection refused it; none when nothing
// in it says so.
std::optional<std::string> push_rejection_protected_branch(std::string_view stderr_text);

// `git push [--force-with-lease]`, refused without running git when an enforcement rule blocks
// it ("push blocked by team enforcement: <reasons>").
Result<git::GitCliOutput> repo_push_run(std::string_view path, bool force);

// `git push [-u] origin <branch>`, the branch passed as given.
Result<git::GitCliOutput> push_branch_run(std::string_view path, std::string_view branch, bool set_upstream);

Result<SmartPushResult> smart_push_run(std::string_view path);

} // namespace orv::repo
