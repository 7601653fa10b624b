#include "repo/status_cmds.hpp"

#include <string>

#include "repo/status_limiter.hpp"
#include "runtime/runtime.hpp"

namespace orv::repo {

Result<git::RepoSummary> repo_status_summary(std::string_view path) {
    auto permit = repo_status_limiter().acquire();
    std::string p(path);
    return runtime::block_on([&] { return git::git_head_branch_and_remote(p); });
}

Result<git::StatusSummary> repo_files_list(std::string_view path) {
    std::string p(path);
    return runtime::block_on([&] { return git::git_status_entries(p); });
}

} // namespace orv::repo
