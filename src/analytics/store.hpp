#pragma once
// The analytics store: one SQLite database, store.db in the analytics folder, reached through
// one process-wide connection behind one lock. When the file cannot be opened the program runs
// on an in-memory database instead.

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "core/error.hpp"

namespace orv::analytics {

class AnalyticsStore {
public:
    explicit AnalyticsStore(sqlite3* db, bool in_memory) : db_(db), in_memory_(in_memory) {}
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    bool in_memory() const { return in_memory_; }

    // Runs fn(sqlite3*) holding the store lock; every statement goes through here.
    template <class F> decltype(auto) with(F&& fn) {
        std::lock_guard lock(mu_);
        return std::forward<F>(fn)(db_);
    }

private:
    std::mutex mu_;
    sqlite3* db_;
    bool in_memory_;
};

// Opens store.db in the analytics folder and applies the schema.
Result<sqlite3*> store_open();
// The connection settings, the tables and the schema-version row; then a truncating checkpoint.
Result<void> apply_schema(sqlite3* db);
// The process-wide store, opened on first use (in memory after a failed open).
AnalyticsStore& shared_store();

template <class F> decltype(auto) with_store(F&& fn) { return shared_store().with(std::forward<F>(fn)); }

} // namespace orv::analytics
