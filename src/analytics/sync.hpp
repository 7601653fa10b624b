#pragma once
// The commit-history sync: brings one repository's history into the analytics store,
// incrementally from the head of the last completed sync.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "shell/app_handle.hpp"

namespace orv::analytics {

struct SyncProgressPayload {
    std::string repo_path;
    std::uint64_t indexed = 0;
    std::uint64_t total_seen = 0;
    std::string head_oid;
    bool is_initial = false;
};
ORV_RECORD(SyncProgressPayload, field("repo_path", &SyncProgressPayload::repo_path),
           field("indexed", &SyncProgressPayload::indexed), field("total_seen", &SyncProgressPayload::total_seen),
           field("head_oid", &SyncProgressPayload::head_oid), field("is_initial", &SyncProgressPayload::is_initial))

struct SyncDonePayload {
    std::string repo_path;
    std::uint64_t indexed = 0;
    std::string head_oid;
    std::uint64_t elapsed_ms = 0;
    bool is_initial = false;
};
ORV_RECORD(SyncDonePayload, field("repo_path", &SyncDonePayload::repo_path),
           field("indexed", &SyncDonePayload::indexed), field("head_oid", &SyncDonePayload::head_oid),
           field("elapsed_ms", &SyncDonePayload::elapsed_ms), field("is_initial", &SyncDonePayload::is_initial))

// Commits per store transaction, and per progress event.
inline constexpr std::size_t kSyncBatch = 500;

// The number of commits written in this pass (0 when nothing was new or the repository has no
// commit yet). With an emitter, sends `analytics::sync::progress` per batch and
// `analytics::sync::done` at the end. Blocking.
Result<std::uint64_t> sync_repo(std::string_view repo_path, const std::optional<shell::AppHandle>& emitter);

// sync_repo with the application as emitter: what background passes call.
Result<std::uint64_t> analytics_repo_sync(const shell::AppHandle& app, std::string_view repo_path);

} // namespace orv::analytics
