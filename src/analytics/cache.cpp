#include "analytics/cache.hpp"

#include "core/dates.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/text.hpp"

ORV_LOG_TARGET("orvane_lib::analytics::cache")

namespace orv::analytics {

Result<CacheFile> CacheFormat::decode(std::string_view text) const {
    if (text::trim_unicode_ws(text).empty()) return CacheFile{};
    auto r = codec::decode_text<CacheFile>(text);
    if (!r) {
        lg().warn("analytics cache parse failed, starting empty: {}", r.error().text());
        return CacheFile{};
    }
    if (r->schema_version != 1) return CacheFile{};
    std::int64_t bound = std::max<std::int64_t>(dates::unix_secs_now(), 0) - kCacheMaxAgeSecs;
    std::erase_if(r->entries, [&](const auto& e) { return e.second.computed_at < bound; });
    return std::move(*r);
}

Result<std::string> CacheFormat::encode(const CacheFile& c) const { return json::to_text(codec::encode(c)); }

Result<std::filesystem::path> cache_path() {
    auto dir = ORV_TRY(folders::analytics_config_path());
    return dir / "cache.json";
}

AnalyticsCache& analytics_cache() {
    static AnalyticsCache cache(cache_path, [] {
        store::Options<CacheFile> o;
        o.log_target = "orvane_lib::analytics::cache";
        o.failure_text = "analytics cache load failed, starting empty: ";
        return o;
    }());
    return cache;
}

Result<CacheFile> cache_load() { return analytics_cache().load_from_disk(); }

Result<void> cache_save(const CacheFile& c) { return analytics_cache().save_value(c); }

} // namespace orv::analytics
