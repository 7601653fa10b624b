#pragma once
// The repository's origin remote (read, switch), the transport of a remote URL and the host a
// remote URL points at. Blocking: callers run these on the blocking pool.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::git {

struct RemoteUrlChange {
    std::string previous_url;
    std::string new_url;
    std::string scheme; // "ssh", "https" or "unknown"
};
ORV_RECORD(RemoteUrlChange, field("previous_url", &RemoteUrlChange::previous_url),
           field("new_url", &RemoteUrlChange::new_url), field("scheme", &RemoteUrlChange::scheme))

// Where HEAD stands against its upstream.
struct BranchSummary {
    std::optional<std::string> branch;   // HEAD's short name
    std::optional<std::string> upstream; // short name of the local branch's upstream
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
};
ORV_RECORD(BranchSummary, field("branch", &BranchSummary::branch), field("upstream", &BranchSummary::upstream),
           field("ahead", &BranchSummary::ahead), field("behind", &BranchSummary::behind))

struct EditorBranchOrigin {
    BranchSummary branch;
    std::optional<std::string> origin_url; // absent without an origin remote
};
ORV_RECORD(EditorBranchOrigin, field("branch", &EditorBranchOrigin::branch),
           field("origin_url", &EditorBranchOrigin::origin_url))

// The URL of the remote named "origin", exactly as configured.
Result<std::string> git_origin_url(std::string_view repo_path);

// "ssh" (git@..., ssh://...), "https" (http:// and https://) or "unknown".
std::string git_remote_url_scheme(std::string_view url);

// Points origin at `new_url` with git's own `remote set-url`.
Result<RemoteUrlChange> git_set_origin_url(std::string_view repo_path, std::string_view new_url);

Json w4d_remote_url_apply_to_json(const RemoteUrlChange& change);

struct AheadBehind {
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
};

// How many commits HEAD's branch is ahead of and behind its upstream; none when HEAD is no
// branch or has no upstream.
Result<std::optional<AheadBehind>> git_head_ahead_behind(std::string_view repo_path);

// The editor header's local part: branch summary and origin's URL; no origin is no error.
Result<EditorBranchOrigin> git_editor_branch_origin(std::string_view repo_path);

// The host of a remote URL (scp-like, ssh:// or any absolute URL); "unknown" when none is found.
std::string remote_url_host(std::string_view url);

} // namespace orv::git
