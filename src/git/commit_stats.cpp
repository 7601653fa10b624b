#include "git/commit_stats.hpp"

#include <map>

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/revision_walk.hpp"
#include "git/shallow.hpp"

ORV_LOG_TARGET("orvane_lib::git::commit_stats")

namespace orv::git {
namespace {

std::string utf8_or_empty(const char* s) {
    if (!s) return {};
    std::string_view v(s);
    return text::is_valid_utf8(v) ? std::string(v) : std::string();
}

int on_diff_line(const git_diff_delta* delta, const git_diff_hunk*, const git_diff_line* line, void* payload) {
    const char* path = delta ? delta->new_file.path : nullptr;
    if (!path || !*path || !text::is_valid_utf8(path)) return 0;
    auto& files = *static_cast<std::map<std::string, FileLineCounts>*>(payload);
    auto [it, added] = files.try_emplace(path, FileLineCounts{path, 0, 0});
    if (line->origin == GIT_DIFF_LINE_ADDITION) ++it->second.additions;
    if (line->origin == GIT_DIFF_LINE_DELETION) ++it->second.deletions;
    return 0;
}

// Per-file line counts of a commit against its first parent (the empty tree for a root or a
// shallow clone's boundary commit).
Result<std::vector<FileLineCounts>> count_lines(git_repository* repo, git_commit* commit,
                                                const ShallowCommits& shallow) {
    git_tree* raw_tree = nullptr;
    if (git_commit_tree(&raw_tree, commit) < 0) return std::vector<FileLineCounts>{}; // recorded without files
    Tree tree(raw_tree);
    Tree parent_tree = shallow.first_parent_tree(commit);
    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    opts.flags &= ~static_cast<std::uint32_t>(GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_IGNORE_WHITESPACE);
    git_diff* raw_diff = nullptr;
    ORV_TRY(check(git_diff_tree_to_tree(&raw_diff, repo, parent_tree.get(), tree.get(), &opts)));
    Diff diff(raw_diff);
    std::map<std::string, FileLineCounts> files;
    ORV_TRY(check(git_diff_foreach(diff.get(), nullptr, nullptr, nullptr, on_diff_line, &files)));
    std::vector<FileLineCounts> out;
    out.reserve(files.size());
    for (auto& [path, f] : files)
        out.push_back(std::move(f));
    return out;
}

Result<CommitStats> commit_stats(git_repository* repo, git_commit* commit, const ShallowCommits& shallow) {
    CommitStats c;
    c.oid = oid_hex(*git_commit_id(commit));
    if (const git_signature* a = git_commit_author(commit)) {
        c.author_name = utf8_or_empty(a->name);
        c.author_email = utf8_or_empty(a->email);
    }
    c.summary = utf8_or_empty(git_commit_summary(commit));
    c.time = static_cast<std::int64_t>(git_commit_time(commit));
    c.parent_count = shallow.parent_count(commit);
    if (c.parent_count < 2) c.files = ORV_TRY(count_lines(repo, commit, shallow));
    return c;
}

} // namespace

Result<std::optional<std::string>> git_head_commit_oid(std::string_view repo_path) {
    auto repo = ORV_TRY(git_open_repo(repo_path));
    git_reference* raw_head = nullptr;
    if (git_repository_head(&raw_head, repo.get()) < 0) return std::nullopt; // no commit yet
    Reference head(raw_head);
    git_object* raw = nullptr;
    ORV_TRY(check(git_reference_peel(&raw, head.get(), GIT_OBJECT_COMMIT)));
    Object commit(raw);
    return oid_hex(*git_object_id(commit.get()));
}

Result<std::vector<TagCommit>> git_tag_commits(std::string_view repo_path) {
    auto repo = ORV_TRY(git_open_repo(repo_path));
    git_strarray names{};
    ORV_TRY(check(git_tag_list(&names, repo.get())));
    std::vector<TagCommit> out;
    for (std::size_t i = 0; i < names.count; ++i) {
        std::string_view name = names.strings[i];
        if (!text::is_valid_utf8(name)) continue;
        git_reference* raw_ref = nullptr;
        if (git_reference_lookup(&raw_ref, repo.get(), ("refs/tags/" + std::string(name)).c_str()) < 0) continue;
        Reference ref(raw_ref);
        git_object* peeled = nullptr;
        if (git_reference_peel(&peeled, ref.get(), GIT_OBJECT_COMMIT) < 0) continue;
        Object target(peeled);
        TagCommit tag{std::string(name), oid_hex(*git_object_id(target.get())), 0};
        git_commit* c = nullptr;
        if (git_commit_lookup(&c, repo.get(), git_object_id(target.get())) == 0) {
            tag.time = static_cast<std::int64_t>(git_commit_time(c));
            git_commit_free(c);
        }
        out.push_back(std::move(tag));
    }
    git_strarray_dispose(&names);
    return out;
}

Result<void> git_commit_stats_walk(std::string_view repo_path, std::string_view from,
                                   const std::optional<std::string>& hidden,
                                   const std::function<Result<void>(CommitStats&&)>& visit) {
    auto repo = ORV_TRY(git_open_repo(repo_path));
    git_oid start{};
    ORV_TRY(check(git_oid_fromstr(&start, std::string(from).c_str())));
    auto walk = ORV_TRY(RevisionWalk::create(repo.get()));
    ORV_TRY(walk.sorting(GIT_SORT_TIME));
    ORV_TRY(walk.push(start));
    if (hidden) {
        git_oid last{};
        // A last head that is gone or unreadable leaves the whole history to walk.
        if (git_oid_fromstr(&last, hidden->c_str()) != 0)
            lg().debug("{}: whole history walked: {} is no commit id", repo_path, *hidden);
        else if (auto done = walk.hide(last); !done)
            lg().debug("{}: whole history walked: {}", repo_path, done.error().display());
    }
    for (;;) {
        auto id = walk.next();
        if (id && !*id) return {};
        if (!id) {
            lg().debug("{}: walk step passed over: {}", repo_path, id.error().display());
            continue;
        }
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo.get(), &**id) < 0) {
            lg().debug("{}: commit {} passed over: {}", repo_path, oid_hex(**id), error_from(-1).display());
            continue;
        }
        Commit commit(raw);
        ORV_TRY(visit(ORV_TRY(commit_stats(repo.get(), commit.get(), walk.shallow()))));
    }
}

} // namespace orv::git
