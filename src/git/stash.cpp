#include "git/stash.hpp"

#include <unordered_set>

#include "core/dates.hpp"
#include "core/text.hpp"
#include "git/diff.hpp"
#include "git/diff_delta.hpp"
#include "git/git.hpp"

namespace orv::git {
namespace {

struct StashRef {
    std::size_t index;
    std::string message;
    git_oid id;
};

Result<std::vector<StashRef>> stash_refs(git_repository* repo) {
    std::vector<StashRef> refs;
    auto collect = [](std::size_t index, const char* message, const git_oid* id, void* payload) {
        static_cast<std::vector<StashRef>*>(payload)->push_back(
            {index, text::from_utf8_lossy(message ? message : ""), *id});
        return 0;
    };
    ORV_TRY(check(git_stash_foreach(repo, collect, &refs)));
    return refs;
}

std::unordered_set<std::string> local_branch_names(git_repository* repo) {
    std::unordered_set<std::string> names;
    git_branch_iterator* raw = nullptr;
    if (git_branch_iterator_new(&raw, repo, GIT_BRANCH_LOCAL) < 0) return names;
    BranchIterator it(raw);
    for (;;) {
        git_reference* ref_raw = nullptr;
        git_branch_t type{};
        int rc = git_branch_next(&ref_raw, &type, it.get());
        if (rc == GIT_ITEROVER) break;
        if (rc < 0) continue;
        Reference ref(ref_raw);
        const char* name = nullptr;
        if (git_branch_name(&name, ref.get()) == 0 && name) names.insert(name);
    }
    return names;
}

Result<Tree> commit_tree(const git_commit* c) {
    git_tree* raw = nullptr;
    ORV_TRY(check(git_commit_tree(&raw, c)));
    return Tree(raw);
}

// Fills the fields that come from the stash commit; failures leave them at their defaults.
void fill_from_commit(git_repository* repo, const git_oid& id, std::int64_t now, StashEntry& e) {
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repo, &id) < 0) return;
    Commit c(raw);
    e.timestamp = static_cast<std::int64_t>(git_commit_time(c.get()));
    e.stale = now - e.timestamp > kStaleStashSecs;

    git_commit* parent_raw = nullptr;
    if (git_commit_parent(&parent_raw, c.get(), 0) < 0) return;
    Commit parent(parent_raw);
    e.parent_oid = oid_hex(*git_commit_id(parent.get()));
    auto ptree = commit_tree(parent.get());
    auto tree = commit_tree(c.get());
    if (!ptree || !tree) return;
    git_diff* diff_raw = nullptr;
    if (git_diff_tree_to_tree(&diff_raw, repo, ptree->get(), tree->get(), nullptr) < 0) return;
    Diff diff(diff_raw);
    e.files = static_cast<std::uint32_t>(git_diff_num_deltas(diff.get()));
    git_diff_stats* stats_raw = nullptr;
    if (git_diff_get_stats(&stats_raw, diff.get()) == 0) {
        Owned<git_diff_stats, git_diff_stats_free> stats(stats_raw);
        e.additions = static_cast<std::uint32_t>(git_diff_stats_insertions(stats.get()));
        e.deletions = static_cast<std::uint32_t>(git_diff_stats_deletions(stats.get()));
    }
}

Result<Commit> lookup_commit(git_repository* repo, const git_oid& id) {
    git_commit* raw = nullptr;
    ORV_TRY(check(git_commit_lookup(&raw, repo, &id)));
    return Commit(raw);
}

int append_content_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
    append_diff_content_line(*static_cast<std::string*>(payload), line);
    return 0;
}

AppError not_found(std::uint32_t index) { return AppError::invalid("stash " + std::to_string(index) + " not found"); }

} // namespace

std::optional<std::string> stash_branch_from_message(std::string_view message) {
    std::string_view m = message;
    if (text::starts_with(m, "WIP on ")) m.remove_prefix(7);
    if (text::starts_with(m, "On ")) m.remove_prefix(3);
    auto colon = m.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto name = text::trim_unicode_ws(m.substr(0, colon));
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

Result<void> git_stash_push(std::string_view path, const std::optional<std::string>& message, bool include_untracked) {
    auto repo = ORV_TRY(git_open_repo(path));
    git_signature* sig_raw = nullptr;
    ORV_TRY(check(git_signature_default(&sig_raw, repo.get())));
    Signature sig(sig_raw);
    const std::string msg = message.value_or(std::string(kDefaultStashMessage));
    git_oid id;
    return check(git_stash_save(&id, repo.get(), sig.get(), msg.c_str(),
                                include_untracked ? GIT_STASH_INCLUDE_UNTRACKED : GIT_STASH_DEFAULT),
                 repo.get());
}

Result<std::vector<StashEntry>> git_stash_list(std::string_view path) {
    auto repo = ORV_TRY(git_open_repo(path));
    auto branches = local_branch_names(repo.get());
    auto refs = ORV_TRY(stash_refs(repo.get()));
    const auto now = dates::unix_secs_now();

    std::vector<StashEntry> out;
    out.reserve(refs.size());
    for (auto& r : refs) {
        StashEntry e;
        e.index = static_cast<std::uint32_t>(r.index);
        e.oid = oid_hex(r.id);
        e.branch = stash_branch_from_message(r.message);
        e.branch_exists = e.branch && branches.count(*e.branch) > 0;
        e.message = std::move(r.message);
        fill_from_commit(repo.get(), r.id, now, e);
        out.push_back(std::move(e));
    }
    return out;
}

Result<StashShow> git_stash_show(std::string_view path, std::uint32_t index) {
    auto repo = ORV_TRY(git_open_repo(path));
    std::optional<git_oid> id;
    for (const auto& r : ORV_TRY(stash_refs(repo.get())))
        if (r.index == index) id = r.id;
    if (!id) return fail(not_found(index));

    StashShow show;
    bool listed = false;
    for (auto& e : ORV_TRY(git_stash_list(path)))
        if (e.index == index) {
            show.entry = std::move(e);
            listed = true;
        }
    if (!listed) return fail(not_found(index));

    auto commit = ORV_TRY(lookup_commit(repo.get(), *id));
    git_commit* parent_raw = nullptr;
    ORV_TRY(check(git_commit_parent(&parent_raw, commit.get(), 0)));
    Commit parent(parent_raw);
    auto ptree = ORV_TRY(commit_tree(parent.get()));
    auto tree = ORV_TRY(commit_tree(commit.get()));
    git_diff* diff_raw = nullptr;
    ORV_TRY(check(git_diff_tree_to_tree(&diff_raw, repo.get(), ptree.get(), tree.get(), nullptr)));
    Diff diff(diff_raw);

    ORV_TRY(check(git_diff_foreach(diff.get(), status_entry_collect, nullptr, nullptr, nullptr, &show.files)));
    ORV_TRY(check(git_diff_print(diff.get(), GIT_DIFF_FORMAT_PATCH, append_content_line, &show.diff)));
    return show;
}

Result<void> git_stash_apply(std::string_view path, std::uint32_t index, bool restore_index) {
    auto repo = ORV_TRY(git_open_repo(path));
    git_stash_apply_options opts = GIT_STASH_APPLY_OPTIONS_INIT;
    if (restore_index) opts.flags |= GIT_STASH_APPLY_REINSTATE_INDEX;
    return check(git_stash_apply(repo.get(), index, &opts), repo.get());
}

Result<void> git_stash_pop_entry(std::string_view path, std::uint32_t index) {
    auto repo = ORV_TRY(git_open_repo(path));
    return check(git_stash_pop(repo.get(), index, nullptr), repo.get());
}

Result<void> git_stash_drop_entry(std::string_view path, std::uint32_t index) {
    auto repo = ORV_TRY(git_open_repo(path));
    return check(git_stash_drop(repo.get(), index));
}

} // namespace orv::git
