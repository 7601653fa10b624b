#include "workspace/notebook.hpp"

#include <algorithm>

#include "core/dates.hpp"
#include "core/text.hpp"
#include "workspace/ids.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {
namespace {

// Runs `fn(RepoMeta&)` on the path's record (made when missing) under the write lock; an error
// from `fn` is returned without saving, while a record made for it stays in memory.
template <class F> auto with_record(const std::string& path, F&& fn) {
    return workspace_store_change([&](WorkspaceStore& s) { return fn(s.repo_meta[path]); });
}

template <class E> Result<void> remove_by_id(std::vector<E>& list, const std::string& id, std::string_view what) {
    if (std::erase_if(list, [&](const E& e) { return e.id == id; }) == 0)
        return fail(AppError::invalid(std::string(what) + " `" + id + "` not found"));
    return {};
}

} // namespace

std::vector<TodoItem> repo_todo_list(const std::string& path) { return repo_meta_lookup(path).todos; }

Result<TodoItem> repo_todo_add(const std::string& path, std::string_view body) {
    auto b = text::trim_unicode_ws(body);
    if (b.empty()) return fail(AppError::invalid("todo body must not be empty"));
    if (b.size() > 1024) return fail(AppError::invalid("todo body must be 1024 chars or fewer"));
    TodoItem item{new_record_id("todo"), std::string(b), false, dates::unix_ms_now(), std::nullopt};
    return with_record(path, [&](RepoMeta& m) -> Result<TodoItem> {
        m.todos.push_back(item);
        return item;
    });
}

Result<TodoItem> repo_todo_set_done(const std::string& path, const std::string& id, bool done) {
    return with_record(path, [&](RepoMeta& m) -> Result<TodoItem> {
        auto it = std::find_if(m.todos.begin(), m.todos.end(), [&](const TodoItem& t) { return t.id == id; });
        if (it == m.todos.end()) return fail(AppError::invalid("todo `" + id + "` not found"));
        it->done = done;
        it->completed_ts = done ? std::optional<std::int64_t>(dates::unix_ms_now()) : std::nullopt;
        return *it;
    });
}

Result<void> repo_todo_remove(const std::string& path, const std::string& id) {
    return with_record(path, [&](RepoMeta& m) { return remove_by_id(m.todos, id, "todo"); });
}

Result<JournalEntry> repo_journal_add(const std::string& path, std::string_view body, std::optional<std::string> date) {
    auto b = text::trim_unicode_ws(body);
    if (b.empty()) return fail(AppError::invalid("journal entry body must not be empty"));
    if (b.size() > 50'000) return fail(AppError::invalid("journal entry must be 50,000 chars or fewer"));
    const std::int64_t now = dates::unix_ms_now();
    JournalEntry e{new_record_id("j"), date ? std::move(*date) : dates::iso_day(dates::from_unix_ms(now)),
                   std::string(b), now, now};
    return with_record(path, [&](RepoMeta& m) -> Result<JournalEntry> {
        m.journal.push_back(e);
        return e;
    });
}

Result<JournalEntry> repo_journal_entry_update(const std::string& path, const std::string& id, std::string body) {
    return with_record(path, [&](RepoMeta& m) -> Result<JournalEntry> {
        auto it = std::find_if(m.journal.begin(), m.journal.end(), [&](const JournalEntry& j) { return j.id == id; });
        if (it == m.journal.end()) return fail(AppError::invalid("journal entry `" + id + "` not found"));
        it->body = std::move(body);
        it->updated_ts = dates::unix_ms_now();
        return *it;
    });
}

std::vector<PinnedDoc> repo_pin_list(const std::string& path) { return repo_meta_lookup(path).pins; }

Result<PinnedDoc> repo_pin_add(const std::string& path, std::string_view label, std::string_view url) {
    auto l = text::trim_unicode_ws(label);
    auto u = text::trim_unicode_ws(url);
    if (l.empty() || u.empty()) return fail(AppError::invalid("pin label and url are required"));
    if (u.size() > 4096 || l.size() > 256) return fail(AppError::invalid("pin label/url too long"));
    if (!text::starts_with(u, "http://") && !text::starts_with(u, "https://") && !text::starts_with(u, "file://") &&
        !text::starts_with(u, "orv://"))
        return fail(AppError::invalid("pin url must start with http://, https://, file:// or orv://"));
    PinnedDoc pin{new_record_id("pin"), std::string(l), std::string(u), dates::unix_ms_now()};
    return with_record(path, [&](RepoMeta& m) -> Result<PinnedDoc> {
        m.pins.push_back(pin);
        return pin;
    });
}

Result<void> repo_pin_remove(const std::string& path, const std::string& id) {
    return with_record(path, [&](RepoMeta& m) { return remove_by_id(m.pins, id, "pin"); });
}

} // namespace orv::workspace
