#pragma once
// Cloning and initialising repositories into chosen folders through the git runner. Failures
// are plain texts for the window ("Clone URL is required", "git clone failed (exit Some(128)):
// ..."), carried as AppError::other so that their display text is the text itself.

#include <optional>
#include <string>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::config {

struct CloneRequest {
    std::string url;
    std::string destination;
    std::optional<std::string> branch;
    bool shallow = false;
};
ORV_RECORD(CloneRequest, field("url", &CloneRequest::url), field("destination", &CloneRequest::destination),
           field("branch", &CloneRequest::branch).defaulted(), field("shallow", &CloneRequest::shallow).defaulted())

struct InitRequest {
    std::string destination;
    std::optional<std::string> initial_branch;
};
ORV_RECORD(InitRequest, field("destination", &InitRequest::destination),
           field("initial_branch", &InitRequest::initial_branch).defaulted())

// The answer of both: the repository's canonical absolute path.
struct PathResult {
    std::string path;
};
ORV_RECORD(PathResult, field("path", &PathResult::path))

// The arguments git clone runs with (after "git"), for the trimmed request.
std::vector<std::string> git_clone_args(const CloneRequest& req);

// Blocking. Folders made for the destination's parent are removed again when the clone fails,
// so a failed clone leaves nothing behind.
Result<PathResult> git_clone(const CloneRequest& req);

// Blocking. Creates the destination folder, refuses one that already holds ".git", runs
// `git init -b <branch>` (branch "main" unless given).
Result<PathResult> git_init(const InitRequest& req);

} // namespace orv::config
