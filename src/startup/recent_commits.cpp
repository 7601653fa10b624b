#include "startup/recent_commits.hpp"

#include "git/head_log.hpp"

namespace orv::startup {

Result<std::vector<CommitEntry>> recent_head_commits(std::string_view repo_path, std::uint32_t limit) {
    // Replaced, not dropped: a name or summary in another encoding still shows mostly right.
    return git::git_head_log(repo_path, limit, git::InvalidText::Replaced);
}

} // namespace orv::startup
