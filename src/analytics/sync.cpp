#include "analytics/sync.hpp"

#include <chrono>

#include "analytics/store_write.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/commit_stats.hpp"

ORV_LOG_TARGET("orvane_lib::analytics::sync")

namespace orv::analytics {
namespace {

constexpr std::size_t kMessageChars = 2048;

// The first `n` characters (Unicode scalar values) of valid UTF-8 text.
std::string first_chars(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < s.size() && count < n; ++count)
        (void)text::next_codepoint(s, i);
    return s.substr(0, i);
}

CommitRow commit_row(git::CommitStats&& c) {
    CommitRow row;
    row.oid = std::move(c.oid);
    row.author_name = std::move(c.author_name);
    row.author_email = std::move(c.author_email);
    row.message = first_chars(c.summary, kMessageChars);
    row.ts = c.time;
    row.parent_count = static_cast<std::int64_t>(c.parent_count);
    row.is_merge = row.parent_count >= 2;
    for (auto& f : c.files) {
        row.additions += f.additions;
        row.deletions += f.deletions;
        row.files.push_back(FileChangeRow{std::move(f.path), f.additions, f.deletions});
    }
    row.files_changed = static_cast<std::int64_t>(row.files.size());
    return row;
}

Result<std::vector<TagRow>> collect_tags(std::string_view repo_path) {
    std::vector<TagRow> out;
    for (auto& tag : ORV_TRY(git::git_tag_commits(repo_path)))
        out.push_back(TagRow{std::move(tag.name), std::move(tag.oid), tag.time});
    return out;
}

template <class T> void emit(const std::optional<shell::AppHandle>& app, const char* event, const T& payload) {
    if (app) app->emit(event, codec::encode(payload));
}

} // namespace

Result<std::uint64_t> sync_repo(std::string_view repo_path, const std::optional<shell::AppHandle>& emitter) {
    const auto started = std::chrono::steady_clock::now();
    const std::string path(repo_path);
    const auto head_oid = ORV_TRY(git::git_head_commit_oid(path));
    if (!head_oid) return 0; // no commit yet
    const std::string& head = *head_oid;

    const auto state = ORV_TRY(repo_index_state(path));
    if (state.last_indexed_oid && *state.last_indexed_oid == head) {
        auto tags = ORV_TRY(collect_tags(path));
        ORV_TRY(replace_tags(path, tags));
        return 0;
    }

    std::uint64_t written = 0, seen = 0;
    std::vector<CommitRow> batch;
    batch.reserve(kSyncBatch);
    ORV_TRY(git::git_commit_stats_walk(path, head, state.last_indexed_oid, [&](git::CommitStats&& c) -> Result<void> {
        ++seen;
        batch.push_back(commit_row(std::move(c)));
        if (batch.size() == kSyncBatch) {
            written += ORV_TRY(insert_commits(path, batch));
            batch.clear();
            emit(emitter, "analytics::sync::progress", SyncProgressPayload{path, written, seen, head, state.is_initial});
        }
        return {};
    }));
    if (!batch.empty()) written += ORV_TRY(insert_commits(path, batch));

    auto tags = ORV_TRY(collect_tags(path));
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
