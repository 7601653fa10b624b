#include "git/remotes.hpp"

#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/revision_walk.hpp"
#include "git/runner.hpp"
#include "core/url.hpp"

ORV_LOG_TARGET("orvane_lib::git::remotes")

namespace orv::git {
namespace {

// The remote named origin, or nothing when it is missing or unreadable.
Remote lookup_origin(git_repository* repo) {
    git_remote* raw = nullptr;
    if (git_remote_lookup(&raw, repo, "origin") < 0) return nullptr;
    return Remote(raw);
}

Reference upstream_of(git_reference* branch) {
    git_reference* raw = nullptr;
    if (git_branch_upstream(&raw, branch) < 0) return nullptr;
    return Reference(raw);
}

// Commits `head` is ahead of and behind `upstream`; zero when either has no direct target.
Result<AheadBehind> count_against(git_repository* repo, git_reference* head, git_reference* upstream) {
    const git_oid* local = git_reference_target(head);
    const git_oid* remote = git_reference_target(upstream);
    if (!local || !remote) return AheadBehind{};
    auto [ahead, behind] = ORV_TRY(ahead_behind(repo, *local, *remote));
    return AheadBehind{static_cast<std::uint32_t>(ahead), static_cast<std::uint32_t>(behind)};
}

// Branch, upstream and ahead/behind of an open repository. Only the ahead/behind count fails.
Result<BranchSummary> git_branch_summary(git_repository* repo) {
    BranchSummary out;
    git_reference* raw_head = nullptr;
    if (git_repository_head(&raw_head, repo) < 0) return out;
    Reference head(raw_head);
    const char* name = git_reference_shorthand(head.get());
    if (!name || !text::is_valid_utf8(name)) return out;
    out.branch = name;

    Reference upstream = upstream_of(head.get());
    if (!upstream) return out;
    if (const char* up = git_reference_shorthand(upstream.get()); up && text::is_valid_utf8(up)) out.upstream = up;
    auto counts = ORV_TRY(count_against(repo, head.get(), upstream.get()));
    out.ahead = counts.ahead;
    out.behind = counts.behind;
    return out;
}

} // namespace

Result<std::string> git_origin_url(std::string_view repo_path) {
    auto repo = ORV_TRY(git_open_repo(repo_path));
    Remote origin = lookup_origin(repo.get());
    if (!origin) return fail(AppError::invalid("repo has no 'origin' remote"));
    const char* url = git_remote_url(origin.get());
    if (!url || !text::is_valid_utf8(url)) return fail(AppError::invalid("origin remote has no URL"));
    return std::string(url);
}

std::string git_remote_url_scheme(std::string_view url) {
    auto t = text::trim_unicode_ws(url);
    if (text::starts_with(t, "git@") || text::starts_with(t, "ssh://")) return "ssh";
    if (text::starts_with(t, "http://") || text::starts_with(t, "https://")) return "https";
    return "unknown";
}

Result<RemoteUrlChange> git_set_origin_url(std::string_view repo_path, std::string_view new_url) {
    auto previous = ORV_TRY(git_origin_url(repo_path));

    process::Options cmd;
    // "--" keeps a URL that begins with a dash from being read as an option of set-url.
    cmd.argv = {"-C", std::string(repo_path), "remote", "set-url", "--", "origin", std::string(new_url)};
    auto run = git_run_plain(std::move(cmd));
    if (!run) return fail(AppError::other("git remote set-url spawn: " + run.error().payload()));
    if (!run->success()) return fail(AppError::other("git remote set-url failed: " + text::from_utf8_lossy(run->err)));
    return RemoteUrlChange{std::move(previous), std::string(new_url), git_remote_url_scheme(new_url)};
}

Json w4d_remote_url_apply_to_json(const RemoteUrlChange& change) { return codec::encode(change); }

Result<std::optional<AheadBehind>> git_head_ahead_behind(std::string_view repo_path) {
    auto repo = ORV_TRY(git_open_repo(repo_path));
    git_reference* raw_head = nullptr;
    if (git_repository_head(&raw_head, repo.get()) < 0) return std::nullopt;
    Reference head(raw_head);
    if (!git_reference_is_branch(head.get())) return std::nullopt;
    Reference upstream = upstream_of(head.get());
    if (!upstream) return std::nullopt;
    return ORV_TRY(count_against(repo.get(), head.get(), upstream.get()));
}

Result<EditorBranchOrigin> git_editor_branch_origin(std::string_view repo_path) {
    // Found from any folder inside; the owner-validation set-up of git_open_repo is not wanted here.
    Repo repo = ORV_TRY(git_find_repo(repo_path));

    EditorBranchOrigin out;
    out.branch = ORV_TRY(git_branch_summary(repo.get()));
    if (Remote origin = lookup_origin(repo.get())) {
        const char* url = git_remote_url(origin.get());
        if (!url)
            out.origin_url = std::string();
        else if (text::is_valid_utf8(url))
            out.origin_url = std::string(url);
    }
    return out;
}

std::string remote_url_host(std::string_view url) {
    if (text::starts_with(url, "git@")) {
        auto rest = url.substr(4);
        if (auto colon = rest.find(':'); colon != std::string_view::npos) return std::string(rest.substr(0, colon));
    }
    if (text::starts_with(url, "ssh://")) {
        auto rest = url.substr(6);
        while (text::starts_with(rest, "git@"))
            rest.remove_prefix(4);
        if (auto slash = rest.find('/'); slash != std::string_view::npos) {
            auto authority = rest.substr(0, slash);
            return std::string(authority.substr(0, authority.find(':')));
        }
    }
    if (auto parsed = url::parse_url(url); parsed && parsed->host && !parsed->host->empty()) return *parsed->host;
    return "unknown";
}

} // namespace orv::git
