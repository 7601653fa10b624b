#include "startup/layout.hpp"

#include "core/folders.hpp"
#include "core/store.hpp"
#include "core/text.hpp"

namespace orv::startup {
namespace {

LayoutStore default_store() {
    LayoutStore s;
    s.schema_version = 1;
    return s;
}

// Indented JSON; a blank file is a store nobody has written yet.
struct LayoutFormat {
    Result<LayoutStore> decode(std::string_view text) const {
        if (text::trim_ascii(text).empty()) return default_store();
        auto r = codec::decode_text<LayoutStore>(text);
        if (!r) return fail(AppError::other("layout store parse: " + r.error().text()));
        return std::move(*r);
    }
    Result<std::string> encode(const LayoutStore& s) const { return json::to_pretty(codec::encode(s)); }
};

using LayoutFile = Store<LayoutStore, LayoutFormat>;

LayoutFile& layout_store() {
    static LayoutFile file(layout_store_path, [] {
        store::Options<LayoutStore> o;
        o.log_target = "orvane_lib::ux::layout";
        o.failure_text = "ux layout store load failed, starting empty: ";
        o.make_default = default_store;
        // The program goes on with an empty store; the damaged file is kept, not overwritten.
        o.keep_unreadable = true;
        return o;
    }());
    return file;
}

} // namespace

Result<std::filesystem::path> layout_store_path() {
    auto dir = ORV_TRY(folders::config_dir());
    return dir / "ux_layouts.json";
}

Result<LayoutStore> layout_store_load() { return layout_store().load_from_disk(); }

Result<void> layout_store_save(const LayoutStore& store) { return layout_store().save_value(store); }

std::optional<RepoLayout> layout_get(const std::string& repo) {
    return layout_store().read([&](const LayoutStore& s) -> std::optional<RepoLayout> {
        auto it = s.repo_layouts.find(repo);
        if (it == s.repo_layouts.end()) return std::nullopt;
        return it->second;
    });
}

Result<RepoLayout> layout_set(const std::string& repo, std::optional<std::uint32_t> nav_width_px,
                              std::optional<std::uint32_t> bottom_height_px, std::optional<std::string> last_tab,
                              const std::vector<std::pair<std::string, std::int32_t>>& scroll) {
    RepoLayout result;
    ORV_TRY(layout_store().write([&](LayoutStore& s) {
        // A merge: what the caller leaves out keeps its stored value.
        auto& entry = s.repo_layouts[repo];
        if (nav_width_px) entry.nav_width_px = nav_width_px;
        if (bottom_height_px) entry.bottom_height_px = bottom_height_px;
        if (last_tab) entry.last_tab = std::move(last_tab);
        for (const auto& [view, offset] : scroll)
            entry.scroll[view] = offset;
        result = entry;
    }));
    return result;
}

Result<void> layout_forget(const std::string& repo) {
    return layout_store().write([&](LayoutStore& s) { return s.repo_layouts.erase(repo) > 0; });
}

Result<void> layout_global_split_set(const std::string& key, std::optional<std::int32_t> value) {
    return layout_store().write([&](LayoutStore& s) {
        if (value)
            s.global_splits[key] = *value;
        else
            s.global_splits.erase(key);
    });
}

LayoutStore layout_snapshot() { return layout_store().snapshot(); }

void layout_store_reset() { layout_store().reset(); }

} // namespace orv::startup
