#include "analytics/sync.hpp"

#include <chrono>
#include <map>

#include "analytics/store_write.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/revision_walk.hpp"

ORV_LOG_TARGET("orvane_lib::analytics::sync")

namespace orv::analytics {
namespace {

constexpr std::size_t kMessageChars = 2048;

std::string utf8_or_empty(const char* s) {
    if (!s) return {};
    std::string_view v(s);
    return text::is_valid_utf8(v) ? std::string(v) : std::string();
}

// The first `n` characters (Unicode scalar values) of valid UTF-8 text.
std::string first_chars(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < s.size() && count < n; ++count)
        (void)text::next_codepoint(s, i);
    return s.substr(0, i);
}

struct LineCounts {
    std::map<std::string, FileChangeRow> files;
};

int on_diff_line(const git_diff_delta* delta, const git_diff_hunk*, const git_diff_line* line, void* payload) {
    const char* path = delta ? delta->new_file.path : nullptr;
    if (!path || !*path || !text::is_valid_utf8(path)) return 0;
    auto& files = static_cast<LineCounts*>(payload)->files;
    auto [it, added] = files.try_emplace(path, FileChangeRow{path, 0, 0});
    if (line->origin == GIT_DIFF_LINE_ADDITION) ++it->second.additions;
    if (line->origin == GIT_DIFF_LINE_DELETION) ++it->second.deletions;
    return 0;
}

// Per-file line counts of a commit against its first parent (the empty tree for a root or a
// shallow clone's boundary commit).
Result<void> count_lines(git_repository* repo, git_commit* commit, const git::ShallowCommits& shallow, CommitRow& row) {
    git_tree* raw_tree = nullptr;
    if (git_commit_tree(&raw_tree, commit) < 0) return {}; // recorded without files
    git::Tree tree(raw_tree);
    git::Tree parent_tree;
    if (git::Commit parent = shallow.first_parent(commit)) {
        git_tree* pt = nullptr;
        if (git_commit_tree(&pt, parent.get()) == 0) parent_tree.reset(pt);
    }
    git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
    opts.flags &= ~static_cast<std::uint32_t>(GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_IGNORE_WHITESPACE);
    git_diff* raw_diff = nullptr;
    ORV_TRY(git::check(git_diff_tree_to_tree(&raw_diff, repo, parent_tree.get(), tree.get(), &opts)));
    git::Diff diff(raw_diff);
    LineCounts counts;
    ORV_TRY(git::check(git_diff_foreach(diff.get(), nullptr, nullptr, nullptr, on_diff_line, &counts)));
    for (auto& [path, f] : counts.files) {
        row.additions += f.additions;
        row.deletions += f.deletions;
        row.files.push_back(std::move(f));
    }
    row.files_changed = static_cast<std::int64_t>(row.files.size());
    return {};
}

Result<CommitRow> commit_row(git_repository* repo, git_commit* commit, const git::ShallowCommits& shallow) {
    CommitRow row;
    row.oid = git::oid_hex(*git_commit_id(commit));
    if (const git_signature* a = git_commit_author(commit)) {
        row.author_name = utf8_or_empty(a->name);
        row.author_email = utf8_or_empty(a->email);
    }
    row.message = first_chars(utf8_or_empty(git_commit_summary(commit)), kMessageChars);
    row.ts = static_cast<std::int64_t>(git_commit_time(commit));
    row.parent_count = static_cast<std::int64_t>(shallow.parent_count(commit));
    row.is_merge = row.parent_count >= 2;
    if (!row.is_merge) ORV_TRY(count_lines(repo, commit, shallow, row));
    return row;
}

Result<std::vector<TagRow>> collect_tags(git_repository* repo) {
    git_strarray names{};
    ORV_TRY(git::check(git_tag_list(&names, repo)));
    std::vector<TagRow> out;
    for (std::size_t i = 0; i < names.count; ++i) {
        std::string_view name = names.strings[i];
        if (!text::is_valid_utf8(name)) continue;
        git_reference* raw_ref = nullptr;
        if (git_reference_lookup(&raw_ref, repo, ("refs/tags/" + std::string(name)).c_str()) < 0) continue;
        git::Reference ref(raw_ref);
        git_object* peeled = nullptr;
        if (git_reference_peel(&peeled, ref.get(), GIT_OBJECT_COMMIT) < 0) continue;
        git::Object target(peeled);
        TagRow tag{std::string(name), git::oid_hex(*git_object_id(target.get())), 0};
        git_commit* c = nullptr;
        if (git_commit_lookup(&c, repo, git_object_id(target.get())) == 0) {
            tag.ts = static_cast<std::int64_t>(git_commit_time(c));
            git_commit_free(c);
        }
        out.push_back(std::move(tag));
    }
    git_strarray_dispose(&names);
    return out;
}

template <class T> void emit(const std::optional<shell::AppHandle>& app, const char* event, const T& payload) {
    if (app) app->emit(event, codec::encode(payload));
}

} // namespace

Result<std::uint64_t> sync_repo(std::string_view repo_path, const std::optional<shell::AppHandle>& emitter) {
    const auto started = std::chrono::steady_clock::now();
    const std::string path(repo_path);
    git::git_owner_validation_setup();
    git_repository* raw_repo = nullptr;
    ORV_TRY(git::check(git_repository_open_ext(&raw_repo, path.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr)));
    git::Repo repo(raw_repo);

    git_reference* raw_head = nullptr;
    if (git_repository_head(&raw_head, repo.get()) < 0) return 0; // no commit yet
    git::Reference head_ref(raw_head);
    git_object* head_obj = nullptr;
    ORV_TRY(git::check(git_reference_peel(&head_obj, head_ref.get(), GIT_OBJECT_COMMIT)));
    git::Object head_commit(head_obj);
    const git_oid head_id = *git_object_id(head_commit.get());
    const std::string head = git::oid_hex(head_id);

    const auto state = ORV_TRY(repo_index_state(path));
    if (state.last_indexed_oid && *state.last_indexed_oid == head) {
        auto tags = ORV_TRY(collect_tags(repo.get()));
        ORV_TRY(replace_tags(path, tags));
        return 0;
    }

    auto walk = ORV_TRY(git::RevisionWalk::create(repo.get()));
    ORV_TRY(walk.sorting(GIT_SORT_TIME));
    ORV_TRY(walk.push(head_id));
    if (state.last_indexed_oid) {
        git_oid last{};
        // A last head that is gone or unreadable leaves the whole history to walk.
        if (git_oid_fromstr(&last, state.last_indexed_oid->c_str()) == 0) {
            if (auto hidden = walk.hide(last); !hidden)
                lg().debug("{}: whole history synced again: {}", path, hidden.error().display());
        }
    }

    std::uint64_t written = 0, seen = 0;
    std::vector<CommitRow> batch;
    batch.reserve(kSyncBatch);
    for (;;) {
        auto id = walk.next();
        if (id && !*id) break;
        if (!id) {
            lg().debug("{}: walk step passed over: {}", path, id.error().display());
            continue;
        }
        git_commit* raw_commit = nullptr;
        if (git_commit_lookup(&raw_commit, repo.get(), &**id) < 0) continue;
        git::Commit commit(raw_commit);
        ++seen;
        batch.push_back(ORV_TRY(commit_row(repo.get(), commit.get(), walk.shallow())));
        if (batch.size() == kSyncBatch) {
            written += ORV_TRY(insert_commits(path, batch));
            batch.clear();
            emit(emitter, "analytics::sync::progress", SyncProgressPayload{path, written, seen, head, state.is_initial});
        }
    }
    if (!batch.empty()) written += ORV_TRY(insert_commits(path, batch));

    auto tags = ORV_TRY(collect_tags(repo.get()));
    ORV_TRY(record_repo_indexed(path, head, tags));

    const auto elapsed = std::chrono::steady_clock::now() - started;
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto elapsed_ms = static_cast<std::uint64_t>(
        secs.count() * 1000 + std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - secs).count() / 1'000'000);
    emit(emitter, "analytics::sync::done", SyncDonePayload{path, written, head, elapsed_ms, state.is_initial});
    lg().info("analytics sync: {} +{} commits in {}ms (initial={})", path, written, elapsed_ms, state.is_initial);
    return written;
}

Result<std::uint64_t> analytics_repo_sync(const shell::AppHandle& app, std::string_view repo_path) {
    return sync_repo(repo_path, app);
}

} // namespace orv::analytics
