#pragma once
// The analytics result cache: cache.json in the analytics folder, one process-wide copy loaded
// on first use. Entries are tied to the head commits they were computed from.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/store.hpp"

namespace orv::analytics {

struct CachedEntry {
    std::map<std::string, std::string> head_shas;
    std::string value_json;
    std::int64_t computed_at = 0;
};
ORV_RECORD(CachedEntry, field("head_shas", &CachedEntry::head_shas), field("value_json", &CachedEntry::value_json),
           field("computed_at", &CachedEntry::computed_at));

struct CacheFile {
    std::uint32_t schema_version = 1;
    std::map<std::string, CachedEntry> entries;
};
ORV_RECORD(CacheFile, field("schema_version", &CacheFile::schema_version), field("entries", &CacheFile::entries));

// Entries older than this are dropped when the file is loaded.
inline constexpr std::int64_t kCacheMaxAgeSecs = 2'592'000;

// Compact JSON; a blank, unparsable or foreign-version file reads as an empty cache, and old
// entries are pruned on reading.
struct CacheFormat {
    Result<CacheFile> decode(std::string_view text) const;
    Result<std::string> encode(const CacheFile& c) const;
};

using AnalyticsCache = Store<CacheFile, CacheFormat>;

Result<std::filesystem::path> cache_path();
// Reads cache.json: only a folder or read failure is an error.
Result<CacheFile> cache_load();
Result<void> cache_save(const CacheFile& c);
// The process-wide cache, loaded on first use (empty after a failed load).
AnalyticsCache& analytics_cache();

} // namespace orv::analytics
