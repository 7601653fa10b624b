#include "git/log_search.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/commit_match.hpp"
#include "git/log_entry.hpp"
#include "git/history_walk.hpp"
#include "git/revision_walk.hpp"

ORV_LOG_TARGET("orvane_lib::git::log_search")

namespace orv::git {
namespace {

constexpr std::uint32_t kDefaultLimit = 500;

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool lower_contains(const char* text, std::string_view query) {
    return text && ascii_lower(text).find(query) != std::string::npos;
}

std::string utf8_or_empty(const char* s) {
    if (!s || !text::is_valid_utf8(s)) return {};
    return s;
}

} // namespace

std::string git_log_search_mode(std::string_view mode) {
    std::string m = ascii_lower(mode);
    if (m == "msg" || m == "message") return "message";
    if (m == "author") return "author";
    if (m == "file" || m == "path" || m == "pickaxe") return "file";
    if (m == "oid" || m == "sha" || m == "hash") return "oid";
    return "all";
}

namespace {

bool matches(const std::string& mode, git_repository* repo, const git_commit* c, std::string_view q,
             const ShallowCommits& shallow, bool ignore_submodules) {
    if (mode == "message") return git_commit_matches_message(c, q);
    if (mode == "author") return git_commit_matches_author(c, q);
    if (mode == "file") return git_commit_matches_path(repo, c, q, shallow, ignore_submodules);
    if (mode == "oid") return git_commit_matches_oid(c, q);
    return git_commit_matches_message(c, q) || git_commit_matches_author(c, q) || git_commit_matches_oid(c, q) ||
           git_commit_matches_path(repo, c, q, shallow, ignore_submodules);
}

} // namespace

bool git_commit_matches_message(const git_commit* commit, std::string_view query) {
    if (query.empty()) return false;
    auto* c = const_cast<git_commit*>(commit);
    if (ascii_lower(utf8_or_empty(git_commit_summary(c))).find(query) != std::string::npos) return true;
    return ascii_lower(utf8_or_empty(git_commit_message(c))).find(query) != std::string::npos;
}

bool git_commit_matches_author(const git_commit* commit, std::string_view query) {
    if (query.empty()) return false;
    const git_signature* a = git_commit_author(commit);
    if (!a) return false;
    if (ascii_lower(utf8_or_empty(a->name)).find(query) != std::string::npos) return true;
    return lower_contains(a->email, query);
}

bool git_commit_matches_oid(const git_commit* commit, std::string_view query) {
    if (query.empty()) return false;
    return text::starts_with(oid_hex(*git_commit_id(commit)), query);
}

bool git_commit_matches_path(git_repository* repo, const git_commit* commit, std::string_view query,
                             const ShallowCommits& shallow, bool ignore_submodules) {
    if (query.empty()) return false;
    git_tree* tree_raw = nullptr;
    if (git_commit_tree(&tree_raw, commit) != 0) return false;
    Tree tree(tree_raw);
    // A root or boundary commit, or one whose first parent cannot be read, is compared with nothing.
    Tree parent_tree = shallow.first_parent_tree(commit);
    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    if (ignore_submodules) opts.flags = GIT_DIFF_IGNORE_SUBMODULES;
    git_diff* raw = nullptr;
    if (git_diff_tree_to_tree(&raw, repo, parent_tree.get(), tree.get(), &opts) != 0) return false;
    Diff diff(raw);
    for (std::size_t i = 0, n = git_diff_num_deltas(diff.get()); i < n; ++i) {
        const git_diff_delta* d = git_diff_get_delta(diff.get(), i);
        if (lower_contains(d->new_file.path, query) || lower_contains(d->old_file.path, query)) return true;
    }
    return false;
}

Result<LogSearchResult> git_log_search(std::string_view repo_path, std::string_view query, std::string_view mode,
                                       std::uint32_t limit, const LogSearchOptions& options) {
    LogSearchResult r;
    r.mode = git_log_search_mode(mode);
    const std::string needle = ascii_lower(text::trim_unicode_ws(query));
    r.query = options.keep_query_case ? std::string(text::trim_unicode_ws(query)) : needle;
    r.limit = limit == 0 ? kDefaultLimit : limit;
    if (needle.empty()) return r;

    Repo repo = ORV_TRY(git_open_repo(repo_path));
    auto walk = ORV_TRY(RevisionWalk::create(repo.get()));
    // HEAD is resolved first: libgit2 1.5's push of HEAD hides the unborn-branch code.
    git_oid head;
    if (int rc = head_commit_id(repo.get(), &head); rc < 0) {
        if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return r;
        return fail(error_from(rc));
    }
    ORV_TRY(walk.push(head));
    // The default order walks lazily: the search stops after the commits it needs.
    for (;;) {
        auto id = walk.next();
        if (id && !*id) break;
        // A broken step is passed over, uncounted, while the budget lasts.
        if (!id && r.scanned < options.scan_budget) {
            lg().debug("search of {} passes over a walk error: {}", repo_path, id.error().display());
            continue;
        }
        if (r.scanned >= options.scan_budget) {
            r.truncated = true;
            break;
        }
        ++r.scanned;
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo.get(), &**id) != 0) continue;
        Commit commit(raw);
        if (!matches(r.mode, repo.get(), commit.get(), needle, walk.shallow(), options.ignore_submodules)) continue;
        r.commits.push_back(git_commit_log_entry(commit.get(), walk.shallow()));
        if (r.commits.size() >= r.limit) {
            r.truncated = true;
            break;
        }
    }
    r.matched = static_cast<std::uint32_t>(r.commits.size());
    return r;
}

} // namespace orv::git
