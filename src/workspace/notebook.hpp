#pragma once
// The per-repository lists of a metadata record: to-dos, journal entries and pinned documents.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

// The body with which the MCP bridge names a repository.
struct RepoPathBody {
    std::string path;
};
ORV_RECORD(RepoPathBody, field("path", &RepoPathBody::path));

std::vector<TodoItem> repo_todo_list(const std::string& path);
Result<TodoItem> repo_todo_add(const std::string& path, std::string_view body);
// Sets `done`; marking done (again) stamps `completed_ts` now, marking open clears it.
Result<TodoItem> repo_todo_set_done(const std::string& path, const std::string& id, bool done);
Result<void> repo_todo_remove(const std::string& path, const std::string& id);

// A missing date is today's UTC date; a given one is kept as it comes.
Result<JournalEntry> repo_journal_add(const std::string& path, std::string_view body, std::optional<std::string> date);
// Replaces the body exactly as given (no trimming or limits) and stamps `updated_ts`.
Result<JournalEntry> repo_journal_entry_update(const std::string& path, const std::string& id, std::string body);

std::vector<PinnedDoc> repo_pin_list(const std::string& path);
Result<PinnedDoc> repo_pin_add(const std::string& path, std::string_view label, std::string_view url);
Result<void> repo_pin_remove(const std::string& path, const std::string& id);

} // namespace orv::workspace
