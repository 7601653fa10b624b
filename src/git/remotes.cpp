#include "git/remotes.hpp"

#include <mutex>

#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/revision_walk.hpp"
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
    cmd.argv = {"git", "-C", std::string(repo_path), "remote", "set-url", "--", "origin", std::string(new_url)};
    auto run = process::run(cmd);
    if (!run) return fail(AppError::other("git remote set-url spawn: " + run.error().payload()));
    if (!run->success()) return fail(AppError::other("git remote set-url failed: " + text::from_utf8_lossy(run->err)));
    return RemoteUrlChange{std::move(previous), std::string(new_url), git_remote_url_scheme(new_url)};
}

Json w4d_remote_url_apply_to_json(const RemoteUrlChange& change) { return codec::encode(change); }

Result<BranchSummary> git_branch_summary(git_repository* repo) {
    BranchSummary out;
    git_reference* raw_head = nullptr;
    if (git_repository_head(&raw_head, repo) < 0) return out;
    Reference head(raw_head);
    const char* name = git_reference_shorthand(head.get());
    if (!name || !text::is_valid_utf8(name)) return out;
    out.branch = name;

    git_reference* raw_up = nullptr;
    if (git_branch_upstream(&raw_up, head.get()) < 0) return out;
    Reference upstream(raw_up);
    if (const char* up = git_reference_shorthand(upstream.get()); up && text::is_valid_utf8(up)) out.upstream = up;

    const git_oid* local = git_reference_target(head.get());
    const git_oid* remote = git_reference_target(upstream.get());
    if (!local || !remote) return out;
    auto [ahead, behind] = ORV_TRY(ahead_behind(repo, *local, *remote));
    out.ahead = static_cast<std::uint32_t>(ahead);
    out.behind = static_cast<std::uint32_t>(behind);
    return out;
}

Result<EditorBranchOrigin> git_editor_branch_origin(std::string_view repo_path) {
    // Only libgit2 itself; the owner-validation set-up of the repository opener is not wanted here.
    static std::once_flag init;
    std::call_once(init, [] { git_libgit2_init(); });
    git_repository* raw = nullptr;
    std::string path(repo_path);
    ORV_TRY(check(git_repository_open(&raw, path.c_str())));
    Repo repo(raw);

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
