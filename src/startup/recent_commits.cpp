#include "startup/recent_commits.hpp"

#include "git/git.hpp"
#include "git/history_walk.hpp"
#include "core/text.hpp"

namespace orv::startup {
namespace {

std::string lossy(const char* text) { return text ? text::from_utf8_lossy(text) : std::string(); }

} // namespace

CommitEntry commit_entry_from_commit(const git_commit* commit) {
    auto e = git::git_commit_log_entry(commit);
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
    git_revwalk* raw = nullptr;
    ORV_TRY(git::check(git_revwalk_new(&raw, repo.get())));
    git::Revwalk walk(raw);

    std::vector<CommitEntry> out;
    git_oid id;
    // Resolved first: pushing HEAD onto the walk loses the code that tells an unborn branch.
    if (int rc = git::head_commit_id(repo.get(), &id); rc < 0) {
        // No commit yet is an empty history, not a failure.
        if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return out;
        return fail(git::error_from(rc));
    }
    ORV_TRY(git::check(git_revwalk_push(walk.get(), &id)));
    while (out.size() < limit) {
        int rc = git_revwalk_next(&id, walk.get());
        if (rc == GIT_ITEROVER) break;
        if (rc < 0) return fail(git::error_from(rc));
        git_commit* c = nullptr;
        ORV_TRY(git::check(git_commit_lookup(&c, repo.get(), &id)));
        git::Commit commit(c);
        out.push_back(commit_entry_from_commit(commit.get()));
    }
    return out;
}

} // namespace orv::startup
