#include "workspace/repo_meta.hpp"

#include <algorithm>

#include "core/text.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {
namespace {

// Applies `change` to the path's record (made when missing) under the write lock and saves.
template <class F> Result<RepoMeta> change_record(const std::string& path, F&& change) {
    RepoMeta copy;
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) {
        auto& meta = s.repo_meta[path];
        change(meta);
        copy = meta;
    }));
    return copy;
}

} // namespace

Result<RepoMeta> repo_meta_set_color(const std::string& path, std::optional<std::string> color) {
    if (color && color->size() > 32)
        return fail(AppError::invalid("color must be 32 chars or fewer (e.g. '#abcdef' or a token name)"));
    return change_record(path, [&](RepoMeta& m) { m.color = std::move(color); });
}

Result<RepoMeta> repo_meta_set_icon(const std::string& path, std::optional<std::string> icon) {
    if (icon && icon->size() > 2048)
        return fail(AppError::invalid("icon must be 2048 chars or fewer (emoji, lucide id, or data URL)"));
    return change_record(path, [&](RepoMeta& m) { m.icon = std::move(icon); });
}

Result<RepoMeta> repo_meta_set_notes(const std::string& path, std::string notes) {
    if (notes.size() > 200'000)
        return fail(AppError::invalid("notes must be 200,000 chars or fewer; consider linking an external doc"));
    return change_record(path, [&](RepoMeta& m) { m.notes = std::move(notes); });
}

Result<RepoMeta> repo_meta_add_tag(const std::string& path, std::string_view tag) {
    std::string t(text::trim_unicode_ws(tag));
    if (t.empty()) return fail(AppError::invalid("tag must not be empty"));
    if (t.size() > 64) return fail(AppError::invalid("tag must be 64 chars or fewer"));
    return change_record(path, [&](RepoMeta& m) {
        if (std::find(m.tags.begin(), m.tags.end(), t) == m.tags.end()) m.tags.push_back(t);
    });
}

Result<RepoMeta> repo_meta_remove_tag(const std::string& path, const std::string& tag) {
    return change_record(path, [&](RepoMeta& m) { std::erase(m.tags, tag); });
}

Result<std::uint64_t> repo_meta_apply_bulk_tag(const BulkTagOp& op) {
    std::string t(text::trim_unicode_ws(op.tag));
    if (t.empty()) return fail(AppError::invalid("tag must not be empty"));
    std::uint64_t count = 0;
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) {
        for (const auto& path : op.repos) {
            auto& tags = s.repo_meta[path].tags;
            if (op.remove) {
                if (std::erase(tags, t) > 0) ++count;
            } else if (std::find(tags.begin(), tags.end(), t) == tags.end()) {
                tags.push_back(t);
                ++count;
            }
        }
    }));
    return count;
}

std::map<std::string, RepoMeta> repo_meta_lookup_many(const std::vector<std::string>& paths) {
    return workspace_store_read([&](const WorkspaceStore& s) {
        std::map<std::string, RepoMeta> out;
        for (const auto& p : paths) {
            auto it = s.repo_meta.find(p);
            out.emplace(p, it == s.repo_meta.end() ? RepoMeta{} : it->second);
        }
        return out;
    });
}

} // namespace orv::workspace
