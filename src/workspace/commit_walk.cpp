#include "workspace/commit_walk.hpp"

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/history_walk.hpp"

ORV_LOG_TARGET("orvane_lib::workspace::history")

namespace orv::workspace {
namespace {

std::optional<std::string> valid_text(const char* s) {
    if (!s) return std::nullopt;
    std::string_view v(s);
    if (!text::is_valid_utf8(v)) return std::nullopt;
    return std::string(v);
}

} // namespace

void walk_head_commits(std::string_view repo_path, std::size_t max_steps,
                       const std::function<bool(const HeadCommit&)>& visit) {
    auto repo = git::git_open_repo(repo_path);
    if (!repo) return;
    git_oid head;
    if (git::head_commit_id(repo->get(), &head) < 0) return;
    git::TimeOrderedWalk walk(repo->get(), head);
    for (std::size_t steps = 0; max_steps == 0 || steps < max_steps; ++steps) {
        auto next = walk.next();
        if (!next) {
            lg().debug("history of {} ends early: {}", repo_path, next.error().display());
            return;
        }
        if (!*next) return;
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo->get(), &**next) < 0) continue;
        git::Commit commit(raw);
        HeadCommit c;
        c.oid = git::oid_hex(**next);
        c.time = static_cast<std::int64_t>(git_commit_time(raw));
        if (const git_signature* a = git_commit_author(raw)) {
            c.author_name = valid_text(a->name);
            c.author_email = valid_text(a->email);
        }
        c.summary = valid_text(git_commit_summary(raw)).value_or("");
        if (!visit(c)) return;
    }
}

} // namespace orv::workspace
