#pragma once
// The one-glance state of a repository: branch, upstream and ahead/behind, the counts of
// changed paths, the last commit, the remotes and the number of stashes, all through libgit2.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"
#include "git/status.hpp"

namespace orv::git {

struct DirtyCounts {
    std::uint32_t staged = 0;
    std::uint32_t unstaged = 0;
    std::uint32_t untracked = 0; // an untracked folder counts once
    std::uint32_t conflicted = 0;
};
ORV_RECORD(DirtyCounts, field("staged", &DirtyCounts::staged), field("unstaged", &DirtyCounts::unstaged),
           field("untracked", &DirtyCounts::untracked), field("conflicted", &DirtyCounts::conflicted))

struct RemoteSummary {
    std::string name;
    std::string url; // the fetch URL; empty when missing or not UTF-8
    std::string host;
};
ORV_RECORD(RemoteSummary, field("name", &RemoteSummary::name), field("url", &RemoteSummary::url),
           field("host", &RemoteSummary::host))

struct RepoSummary {
    std::string path; // as the caller gave it
    std::string name;
    std::optional<std::string> branch;
    bool detached = false;
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    std::optional<std::string> upstream;
    DirtyCounts dirty;
    std::optional<LogEntry> last_commit;
    std::vector<RemoteSummary> remotes;
    std::uint32_t stashes = 0;
};
ORV_RECORD(RepoSummary, field("path", &RepoSummary::path), field("name", &RepoSummary::name),
           field("branch", &RepoSummary::branch), field("detached", &RepoSummary::detached),
           field("ahead", &RepoSummary::ahead), field("behind", &RepoSummary::behind),
           field("upstream", &RepoSummary::upstream), field("dirty", &RepoSummary::dirty),
           field("last_commit", &RepoSummary::last_commit), field("remotes", &RepoSummary::remotes),
           field("stashes", &RepoSummary::stashes))

// The summary of the repository at `repo_path`; complete or an error, never partial.
// Blocking, starts no process; ahead/behind reflect the last fetch.
Result<RepoSummary> git_head_branch_and_remote(std::string_view repo_path);
Result<RepoSummary> git_head_branch_and_remote(std::string_view repo_path, const StatusScanTuning& tuning);

} // namespace orv::git
