#include "startup/recent_commits.hpp"

#include "git/git.hpp"
#include "git/history_walk.hpp"
#include "git/revision_walk.hpp"
#include "core/text.hpp"

namespace orv::startup {
namespace {

std::string lossy(const char* text) { return text ? text::from_utf8_lossy(text) : std::string(); }

} // namespace

CommitEntry commit_entry_from_commit(const git_commit* commit, const git::ShallowCommits& shallow) {
    auto e = git::git_commit_log_entry(commit, shallow);
    // Replaced, not dropped: a name or summary in another encoding still shows mostly right.
    e.summary = lossy(git_commit_summary(const_cast<git_commit*>(commit)));
    if (const git_signature* a = git_commit_author(commit)) {
        e.author_name = lossy(a->name);
        e.author_email = lossy(a->email);
    }
    return e;
}

Result<std::vector<CommitEntry>> recent_head_commits(std::string_view repo_path, std::uint32_t limit) {
    auto repo = ORV_TRY(git::git_open_repo(repo_path));
    auto walk = ORV_TRY(git::RevisionWalk::create(repo.get()));

    std::vector<CommitEntry> out;
    git_oid id;
    // Resolved first: pushing HEAD onto the walk loses the code that tells an unborn branch.
    if (int rc = git::head_commit_id(repo.get(), &id); rc < 0) {
        // No commit yet is an empty history, not a failure.
        if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return out;
        return fail(git::error_from(rc));
    }
    ORV_TRY(walk.push(id));
    while (out.size() < limit) {
        auto next = ORV_TRY(walk.next());
        if (!next) break;
        git_commit* c = nullptr;
        ORV_TRY(git::check(git_commit_lookup(&c, repo.get(), &*next)));
        git::Commit commit(c);
        out.push_back(commit_entry_from_commit(commit.get(), walk.shallow()));
    }
    return out;
}

} // namespace orv::startup
