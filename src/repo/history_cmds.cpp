#include "repo/history_cmds.hpp"

#include "git/git.hpp"
#include "git/history_walk.hpp"
#include "git/revision_walk.hpp"

namespace orv::repo {

Result<std::vector<git::LogEntry>> git_log_from_head(std::string_view repo_path, std::uint32_t limit) {
    git::Repo repo = ORV_TRY(git::git_open_repo(repo_path));
    std::vector<git::LogEntry> out;
    // HEAD is resolved first: libgit2 1.5's push of HEAD does not tell an unborn branch apart.
    git_oid head;
    if (int rc = git::head_commit_id(repo.get(), &head); rc < 0) {
        if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return out;
        return fail(git::error_from(rc));
    }
    auto walk = ORV_TRY(git::RevisionWalk::create(repo.get()));
    ORV_TRY(walk.push(head));
    // No sorting: the walk is then lazy and reads only the commits it hands out.
    while (out.size() < limit) {
        auto id = ORV_TRY(walk.next());
        if (!id) break;
        git_commit* raw = nullptr;
        ORV_TRY(git::check(git_commit_lookup(&raw, repo.get(), &*id)));
        git::Commit commit(raw);
        out.push_back(git::git_commit_log_entry(commit.get(), walk.shallow()));
    }
    return out;
}

Result<git::LogSearchResult> repo_log_search_run(std::string_view repo_path, std::string_view query,
                                                 std::string_view mode, std::uint32_t limit,
                                                 std::uint32_t scan_budget) {
    git::LogSearchOptions options;
    options.keep_query_case = true;
    options.ignore_submodules = true;
    options.scan_budget = scan_budget;
    return git::git_log_search(repo_path, query, mode, limit, options);
}

} // namespace orv::repo
