#pragma once
// Practice repositories for beginners: one throw-away repository per lesson topic, built from a
// fixed script so the lesson's exercise can start at once. Nothing here touches the user's own
// repositories or the onboarding state.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::startup {

struct SandboxLesson {
    std::string id;
    std::string title;
    std::string description;
    std::uint32_t estimated_minutes = 0;
};
ORV_RECORD(SandboxLesson, field("id", &SandboxLesson::id), field("title", &SandboxLesson::title),
           field("description", &SandboxLesson::description),
           field("estimated_minutes", &SandboxLesson::estimated_minutes))

struct SandboxBuildResult {
    std::string topic;
    std::string path;
    bool created = false;
};
ORV_RECORD(SandboxBuildResult, field("topic", &SandboxBuildResult::topic), field("path", &SandboxBuildResult::path),
           field("created", &SandboxBuildResult::created))

// The lesson catalogue, in display order.
std::vector<SandboxLesson> sandbox_lessons();

// The folder of a topic's repository; the sandbox root exists afterwards. An id outside the
// catalogue is refused before anything on disk is touched.
Result<std::filesystem::path> sandbox_dir(std::string_view topic);

// Builds the topic's repository unless something already stands at its folder (then it is
// returned untouched with `created` false). A failed step leaves the partial repository.
// Blocking.
Result<SandboxBuildResult> sandbox_build(std::string_view topic);

// Deletes the topic's repository with everything in it; false when there was none. Blocking.
Result<bool> sandbox_destroy(std::string_view topic);

// The steps of a build, each on the repository folder.
Result<void> sandbox_write_file(const std::filesystem::path& folder, std::string_view relative_path,
                                std::string_view contents);
Result<void> sandbox_commit_all(const std::filesystem::path& folder, const std::string& message);
Result<void> sandbox_git(const std::filesystem::path& folder, const std::vector<std::string>& args);

} // namespace orv::startup
