#include "analytics/store_write.hpp"

#include <memory>

#include "analytics/store.hpp"
#include "core/dates.hpp"

namespace orv::analytics {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

AppError sqlite_error(sqlite3* db) { return AppError::sqlite(sqlite3_errmsg(db)); }

Result<Statement> prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return fail(sqlite_error(db));
    }
    return Statement(st, sqlite3_finalize);
}

void bind_text(sqlite3_stmt* st, int i, std::string_view text) {
    sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

Result<void> exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite_error(db));
    return {};
}

Result<void> step_done(sqlite3* db, sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) return fail(sqlite_error(db));
    return {};
}

// Runs `body` inside BEGIN DEFERRED ... COMMIT; any failure rolls back and is returned.
template <class F> Result<void> transaction(sqlite3* db, F&& body) {
    ORV_TRY(exec(db, "BEGIN DEFERRED"));
    Result<void> r = body();
    if (r) r = exec(db, "COMMIT");
    if (!r) (void)sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return r;
}

Result<void> replace_tags_locked(sqlite3* db, std::string_view repo_path, const std::vector<TagRow>& tags) {
    return transaction(db, [&]() -> Result<void> {
        auto del = ORV_TRY(prepare(db, "DELETE FROM tags WHERE repo_path = ?1"));
        bind_text(del.get(), 1, repo_path);
        ORV_TRY(step_done(db, del.get()));
        auto ins = ORV_TRY(prepare(db, "INSERT INTO tags(repo_path, name, target_oid, ts) VALUES (?1, ?2, ?3, ?4)"));
        for (const auto& t : tags) {
            bind_text(ins.get(), 1, repo_path);
            bind_text(ins.get(), 2, t.name);
            bind_text(ins.get(), 3, t.target_oid);
            sqlite3_bind_int64(ins.get(), 4, t.ts);
            ORV_TRY(step_done(db, ins.get()));
        }
        return {};
    });
}

} // namespace

Result<RepoIndexState> repo_index_state(std::string_view repo_path) {
    return with_store([&](sqlite3* db) -> Result<RepoIndexState> {
        RepoIndexState state;
        auto exists = ORV_TRY(prepare(db, "SELECT EXISTS(SELECT 1 FROM repos WHERE path = ?1)"));
        bind_text(exists.get(), 1, repo_path);
        if (sqlite3_step(exists.get()) != SQLITE_ROW) return fail(sqlite_error(db));
        if (sqlite3_column_int64(exists.get(), 0) != 1) return state;
        state.is_initial = false;
        auto last = ORV_TRY(prepare(db, "SELECT last_indexed_oid FROM repos WHERE path = ?1"));
        bind_text(last.get(), 1, repo_path);
        int rc = sqlite3_step(last.get());
        if (rc == SQLITE_ROW && sqlite3_column_type(last.get(), 0) != SQLITE_NULL)
            state.last_indexed_oid = reinterpret_cast<const char*>(sqlite3_column_text(last.get(), 0));
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fail(sqlite_error(db));
        return state;
    });
}

Result<std::uint64_t> insert_commits(std::string_view repo_path, const std::vector<CommitRow>& rows) {
    if (rows.empty()) return 0;
    return with_store([&](sqlite3* db) -> Result<std::uint64_t> {
        ORV_TRY(transaction(db, [&]() -> Result<void> {
            auto commit = ORV_TRY(prepare(db, "INSERT OR IGNORE INTO commits(oid, repo_path, author_name, author_email, "
                                              "message, ts, parent_count, additions, deletions, files_changed, "
                                              "is_merge) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
            auto file = ORV_TRY(prepare(db, "INSERT OR IGNORE INTO file_changes(repo_path, commit_oid, file_path, "
                                            "additions, deletions, ts) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
            for (const auto& r : rows) {
                bind_text(commit.get(), 1, r.oid);
                bind_text(commit.get(), 2, repo_path);
                bind_text(commit.get(), 3, r.author_name);
                bind_text(commit.get(), 4, r.author_email);
                bind_text(commit.get(), 5, r.message);
                sqlite3_bind_int64(commit.get(), 6, r.ts);
                sqlite3_bind_int64(commit.get(), 7, r.parent_count);
                sqlite3_bind_int64(commit.get(), 8, r.additions);
                sqlite3_bind_int64(commit.get(), 9, r.deletions);
                sqlite3_bind_int64(commit.get(), 10, r.files_changed);
                sqlite3_bind_int(commit.get(), 11, r.is_merge ? 1 : 0);
                ORV_TRY(step_done(db, commit.get()));
                for (const auto& f : r.files) {
                    bind_text(file.get(), 1, repo_path);
                    bind_text(file.get(), 2, r.oid);
                    bind_text(file.get(), 3, f.file_path);
                    sqlite3_bind_int64(file.get(), 4, f.additions);
                    sqlite3_bind_int64(file.get(), 5, f.deletions);
                    sqlite3_bind_int64(file.get(), 6, r.ts);
                    ORV_TRY(step_done(db, file.get()));
                }
            }
            return {};
        }));
        return static_cast<std::uint64_t>(rows.size());
    });
}

Result<void> replace_tags(std::string_view repo_path, const std::vector<TagRow>& tags) {
    return with_store([&](sqlite3* db) { return replace_tags_locked(db, repo_path, tags); });
}

Result<void> record_repo_indexed(std::string_view repo_path, std::string_view head_oid,
                                 const std::vector<TagRow>& tags) {
    const auto now = dates::unix_secs_now();
    return with_store([&](sqlite3* db) -> Result<void> {
        auto up = ORV_TRY(prepare(db, "INSERT INTO repos(path, head_oid, last_indexed_oid, last_indexed_at) "
                                      "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(path) DO UPDATE SET "
                                      "head_oid = excluded.head_oid, last_indexed_oid = excluded.last_indexed_oid, "
                                      "last_indexed_at = excluded.last_indexed_at"));
        bind_text(up.get(), 1, repo_path);
        bind_text(up.get(), 2, head_oid);
        bind_text(up.get(), 3, head_oid);
        sqlite3_bind_int64(up.get(), 4, static_cast<std::int64_t>(now));
        ORV_TRY(step_done(db, up.get()));
        return replace_tags_locked(db, repo_path, tags);
    });
}

} // namespace orv::analytics
