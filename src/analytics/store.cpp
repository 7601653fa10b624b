#include "analytics/store.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/folders.hpp"
#include "core/log.hpp"

ORV_LOG_TARGET("orvane_lib::analytics::store")

namespace orv::analytics {
namespace {

constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA foreign_keys = ON;
PRAGMA temp_store = MEMORY;
PRAGMA wal_autocheckpoint = 1000;
PRAGMA journal_size_limit = 67108864;
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS repos (
    path TEXT PRIMARY KEY,
    last_indexed_oid TEXT,
    last_indexed_at INTEGER,
    last_remote_pull_at INTEGER,
    head_oid TEXT
);
CREATE TABLE IF NOT EXISTS commits (
    oid TEXT NOT NULL,
    repo_path TEXT NOT NULL,
    author_name TEXT NOT NULL DEFAULT '',
    author_email TEXT NOT NULL DEFAULT '',
    message TEXT NOT NULL DEFAULT '',
    ts INTEGER NOT NULL,
    parent_count INTEGER NOT NULL DEFAULT 0,
    additions INTEGER NOT NULL DEFAULT 0,
    deletions INTEGER NOT NULL DEFAULT 0,
    files_changed INTEGER NOT NULL DEFAULT 0,
    is_merge INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (repo_path, oid)
);
CREATE INDEX IF NOT EXISTS idx_commits_repo_ts ON commits(repo_path, ts);
CREATE INDEX IF NOT EXISTS idx_commits_author ON commits(repo_path, author_email);
CREATE TABLE IF NOT EXISTS file_changes (
    repo_path TEXT NOT NULL,
    commit_oid TEXT NOT NULL,
    file_path TEXT NOT NULL,
    additions INTEGER NOT NULL DEFAULT 0,
    deletions INTEGER NOT NULL DEFAULT 0,
    ts INTEGER NOT NULL,
    PRIMARY KEY (repo_path, commit_oid, file_path)
);
CREATE INDEX IF NOT EXISTS idx_files_repo_path ON file_changes(repo_path, file_path);
CREATE INDEX IF NOT EXISTS idx_files_repo_ts ON file_changes(repo_path, ts);
CREATE TABLE IF NOT EXISTS tags (
    repo_path TEXT NOT NULL,
    name TEXT NOT NULL,
    target_oid TEXT NOT NULL,
    ts INTEGER NOT NULL,
    PRIMARY KEY (repo_path, name)
);
CREATE INDEX IF NOT EXISTS idx_tags_repo_ts ON tags(repo_path, ts);
)sql";

AppError sqlite_error(sqlite3* db) { return AppError::sqlite(db ? sqlite3_errmsg(db) : "out of memory"); }

Result<sqlite3*> open_db(const std::string& location) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        auto e = sqlite_error(db);
        sqlite3_close(db);
        return fail(std::move(e));
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Opens the file store, or after logging why, an in-memory one; without either there is no
// analytics at all, which the program does not run without.
AnalyticsStore* open_shared() {
    auto opened = store_open();
    if (opened) return new AnalyticsStore(*opened, false);
    lg().error("analytics store init failed: {}", opened.error().display());
    auto mem = open_db(":memory:");
    if (!mem) {
        std::fprintf(stderr, "open in-memory sqlite: %s\n", mem.error().display().c_str());
        std::abort();
    }
    if (auto r = apply_schema(*mem); !r) lg().debug("in-memory analytics schema failed: {}", r.error().display());
    return new AnalyticsStore(*mem, true);
}

} // namespace

AnalyticsStore::~AnalyticsStore() { sqlite3_close(db_); }

Result<void> apply_schema(sqlite3* db) {
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite_error(db));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(key, value) VALUES ('schema_version', ?1)", -1, &st,
                           nullptr) != SQLITE_OK)
        return fail(sqlite_error(db));
    sqlite3_bind_text(st, 1, "1", -1, SQLITE_STATIC);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(sqlite_error(db));
    // Keeps the write-ahead log from growing across runs; a busy database simply skips it.
    (void)sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    return {};
}

Result<sqlite3*> store_open() {
    auto dir = ORV_TRY(folders::analytics_config_path());
    auto db = ORV_TRY(open_db((dir / "store.db").string()));
    if (auto r = apply_schema(db); !r) {
        sqlite3_close(db);
        return fail(r.error());
    }
    return db;
}

AnalyticsStore& shared_store() {
    // Never destroyed: background tasks may still use it while the process exits.
    static AnalyticsStore* store = open_shared();
    return *store;
}

} // namespace orv::analytics
