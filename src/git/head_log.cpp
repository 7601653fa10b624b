#include "git/head_log.hpp"

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/history_walk.hpp"
#include "git/log_entry.hpp"
#include "git/revision_walk.hpp"

ORV_LOG_TARGET("orvane_lib::git::head_log")

namespace orv::git {
namespace {

std::optional<std::string> valid_text(const char* s) {
    if (!s) return std::nullopt;
    std::string_view v(s);
    if (!text::is_valid_utf8(v)) return std::nullopt;
    return std::string(v);
}

} // namespace

Result<std::vector<LogEntry>> git_head_log(std::string_view repo_path, std::uint32_t limit, InvalidText invalid) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::vector<LogEntry> out;
    // HEAD is resolved first: libgit2 1.5's push of HEAD does not tell an unborn branch apart.
    git_oid head;
    if (int rc = head_commit_id(repo.get(), &head); rc < 0) {
        if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return out;
        return fail(error_from(rc));
    }
    auto walk = ORV_TRY(RevisionWalk::create(repo.get()));
    ORV_TRY(walk.push(head));
    // No sorting: the walk is then lazy and reads only the commits it hands out.
    while (out.size() < limit) {
        auto id = ORV_TRY(walk.next());
        if (!id) break;
        git_commit* raw = nullptr;
        ORV_TRY(check(git_commit_lookup(&raw, repo.get(), &*id)));
        Commit commit(raw);
        out.push_back(git_commit_log_entry(commit.get(), walk.shallow(), invalid));
    }
    return out;
}

void git_walk_head_commits(std::string_view repo_path, std::size_t max_steps,
                           const std::function<bool(const HeadCommit&)>& visit) {
    auto repo = git_open_repo(repo_path);
    if (!repo) return;
    git_oid head;
    if (head_commit_id(repo->get(), &head) < 0) return;
    TimeOrderedWalk walk(repo->get(), head);
    for (std::size_t steps = 0; max_steps == 0 || steps < max_steps; ++steps) {
        auto next = walk.next();
        if (!next) {
            lg().debug("history of {} ends early: {}", repo_path, next.error().display());
            return;
        }
        if (!*next) return;
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo->get(), &**next) < 0) continue;
        Commit commit(raw);
        HeadCommit c;
        c.oid = oid_hex(**next);
        c.time = static_cast<std::int64_t>(git_commit_time(raw));
        if (const git_signature* a = git_commit_author(raw)) {
            c.author_name = valid_text(a->name);
            c.author_email = valid_text(a->email);
        }
        c.summary = valid_text(git_commit_summary(raw)).value_or("");
        if (!visit(c)) return;
    }
}

} // namespace orv::git
