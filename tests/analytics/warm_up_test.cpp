#include <chrono>

#include <gtest/gtest.h>

#include "analytics/cache.hpp"
#include "analytics/store.hpp"
#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::analytics {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

std::string query_text(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return std::string("error: ") + sqlite3_errmsg(db);
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (!out.empty()) out += ',';
        out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
}

TEST(AnalyticsWarmUp, PreparesTheFolderCacheAndStore) {
    TempHome home;
    analytics_cache().reset();
    ASSERT_TRUE(analytics_warm_up());
    EXPECT_TRUE(fs::is_directory(home.config() / "orvane" / "analytics"));
    EXPECT_TRUE(analytics_cache().snapshot().entries.empty());
    EXPECT_FALSE(fs::exists(home.config() / "orvane" / "analytics" / "cache.json")) << "a missing cache is not written";
    EXPECT_EQ(with_store([](sqlite3* db) { return query_text(db, "SELECT 1"); }), "1");
}

TEST(AnalyticsWarmUp, AConfigRootThatIsAFileIsReported) {
    TempHome home;
    write_file(home.config(), "in the way");
    auto r = analytics_warm_up();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "io error: Not a directory (os error 20)");
    auto opened = store_open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().display(), "io error: Not a directory (os error 20)");
}

TEST(AnalyticsStore, OpeningCreatesTheSchemaAndIsRepeatable) {
    TempHome home;
    for (int i = 0; i < 2; ++i) {
        auto db = store_open();
        ASSERT_TRUE(db) << db.error().display();
        EXPECT_EQ(query_text(*db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                  "commits,file_changes,meta,repos,tags");
        EXPECT_EQ(query_text(*db, "SELECT value FROM meta WHERE key = 'schema_version'"), "1");
        EXPECT_EQ(query_text(*db, "PRAGMA journal_mode"), "wal");
        sqlite3_close(*db);
    }
    EXPECT_TRUE(fs::exists(home.config() / "orvane" / "analytics" / "store.db"));
}

TEST(AnalyticsCacheFormat, ReadsWhatItCanAndPrunesOldEntries) {
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto entry = [](std::int64_t at) {
        return R"({"head_shas":{"/r":"abc"},"value_json":"{}","computed_at":)" + std::to_string(at) + "}";
    };
    struct Case {
        std::string text;
        std::vector<std::string> keys;
    };
    for (const auto& c : std::vector<Case>{
             {" \n\t", {}},
             {"{not json", {}},
             {R"({"schema_version":2,"entries":{"a":)" + entry(now) + "}}", {}},
             {R"({"schema_version":1,"entries":{"old":)" + entry(now - 31 * 86400) + R"(,"recent":)" +
                  entry(now - 29 * 86400) + "}}",
              {"recent"}},
             {R"({"schema_version":1,"entries":{"a":{"head_shas":{},"value_json":"1"}}})", {}},
         }) {
        auto r = CacheFormat{}.decode(c.text);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->schema_version, 1u);
        std::vector<std::string> keys;
        for (const auto& [k, v] : r->entries)
            keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.text;
    }
}

TEST(AnalyticsCacheFormat, SavesCompactJson) {
    TempHome home;
    CacheFile c;
    c.entries["k"] = {{{"/b", "2"}, {"/a", "1"}}, "{\"x\":1}", 7};
    ASSERT_TRUE(cache_save(c));
    EXPECT_EQ(
        read_file(home.config() / "orvane" / "analytics" / "cache.json"),
        R"({"schema_version":1,"entries":{"k":{"head_shas":{"/a":"1","/b":"2"},"value_json":"{\"x\":1}","computed_at":7}}})");
}

} // namespace
} // namespace orv::analytics
