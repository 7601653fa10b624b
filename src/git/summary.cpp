#include "git/summary.hpp"

#include "core/text.hpp"
#include "git/git.hpp"
#include "git/log_entry.hpp"
#include "git/path_name.hpp"
#include "git/remotes.hpp"
#include "git/revision_walk.hpp"
#include "git/status_scan.hpp"

namespace orv::git {
namespace {

// Untracked folders stay one entry each: the counters only need to know that they exist.
constexpr unsigned int kSummaryFlags =
    GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX | GIT_STATUS_OPT_RENAMES_INDEX_TO_WORKDIR;

std::optional<std::string> utf8_text(const char* s) {
    if (!s || !text::is_valid_utf8(s)) return std::nullopt;
    return std::string(s);
}

struct Head {
    std::optional<std::string> branch;
    bool detached = false;
    std::optional<git_oid> commit;
};

Result<Head> read_head(git_repository* repo) {
    Head h;
    git_reference* raw = nullptr;
    int rc = git_repository_head(&raw, repo);
    Reference head(raw);
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) {
        // No commit yet: the branch HEAD will create.
        git_reference* sym = nullptr;
        if (git_reference_lookup(&sym, repo, "HEAD") == 0) {
            Reference ref(sym);
            // Only the leading prefix goes: "refs/heads/" inside a branch name is part of it.
            if (auto target = utf8_text(git_reference_symbolic_target(sym)))
                h.branch = text::starts_with(*target, "refs/heads/") ? target->substr(11) : *target;
        }
        return h;
    }
    ORV_TRY(check(rc));
    h.detached = git_repository_head_detached(repo) == 1;
    h.branch = utf8_text(git_reference_shorthand(head.get()));
    if (const git_oid* id = git_reference_target(head.get())) h.commit = *id;
    return h;
}

struct Upstream {
    std::optional<std::string> name;
    std::uint32_t ahead = 0, behind = 0;
};

Result<Upstream> read_upstream(git_repository* repo, const git_oid& head_commit) {
    Upstream u;
    git_reference* raw = nullptr;
    if (git_repository_head(&raw, repo) < 0) return u;
    Reference head(raw);
    const char* shorthand = git_reference_shorthand(head.get());
    if (!shorthand) return u;
    git_reference* branch_raw = nullptr;
    if (git_branch_lookup(&branch_raw, repo, shorthand, GIT_BRANCH_LOCAL) < 0) return u;
    Reference branch(branch_raw);
    git_reference* up_raw = nullptr;
    if (git_branch_upstream(&up_raw, branch.get()) < 0) return u;
    Reference up(up_raw);
    const char* name = nullptr;
    if (git_branch_name(&name, up.get()) == 0) u.name = utf8_text(name);
    if (const git_oid* target = git_reference_target(up.get())) {
        auto [ahead, behind] = ORV_TRY(ahead_behind(repo, head_commit, *target));
        u.ahead = static_cast<std::uint32_t>(ahead);
        u.behind = static_cast<std::uint32_t>(behind);
    }
    return u;
}

Result<std::vector<RemoteSummary>> read_remotes(git_repository* repo) {
    git_strarray names{};
    ORV_TRY(check(git_remote_list(&names, repo)));
    std::vector<RemoteSummary> out;
    for (std::size_t i = 0; i < names.count; ++i) {
        const char* name = names.strings[i];
        if (!text::is_valid_utf8(name)) continue;
        git_remote* raw = nullptr;
        if (git_remote_lookup(&raw, repo, name) < 0) continue;
        Remote remote(raw);
        std::string url = utf8_text(git_remote_url(raw)).value_or("");
        std::string host = remote_url_host(url);
        out.push_back({name, std::move(url), std::move(host)});
    }
    git_strarray_dispose(&names);
    return out;
}

int count_stash(std::size_t, const char*, const git_oid*, void* payload) {
    ++*static_cast<std::uint32_t*>(payload);
    return 0;
}

} // namespace

Result<RepoSummary> git_head_branch_and_remote(std::string_view repo_path) {
    return git_head_branch_and_remote(repo_path, {});
}

Result<RepoSummary> git_head_branch_and_remote(std::string_view repo_path, const StatusScanTuning& tuning) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    RepoSummary s;
    s.path = std::string(repo_path);
    auto name = path_file_name(repo_path);
    s.name = name && text::is_valid_utf8(*name) ? std::string(*name) : "?";

    Head head = ORV_TRY(read_head(repo.get()));
    s.branch = head.branch;
    s.detached = head.detached;

    for (const auto& e : ORV_TRY(read_status(repo.get(), kSummaryFlags, tuning))) {
        if (e.status & 0x1F) ++s.dirty.staged;
        if (e.status & 0xF00) ++s.dirty.unstaged;
        if (e.status & GIT_STATUS_WT_NEW) ++s.dirty.untracked;
        if (e.status & GIT_STATUS_CONFLICTED) ++s.dirty.conflicted;
    }

    if (head.commit) {
        Upstream up = ORV_TRY(read_upstream(repo.get(), *head.commit));
        s.upstream = up.name;
        s.ahead = up.ahead;
        s.behind = up.behind;
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo.get(), &*head.commit) == 0) {
            Commit commit(raw);
            s.last_commit = git_commit_log_entry(raw, ShallowCommits(repo.get()));
        }
    }

    s.remotes = ORV_TRY(read_remotes(repo.get()));

    // The stash walk takes a handle of its own.
    Repo stash_repo = ORV_TRY(git_open_repo(repo_path));
    ORV_TRY(check(git_stash_foreach(stash_repo.get(), count_stash, &s.stashes)));
    return s;
}

} // namespace orv::git
