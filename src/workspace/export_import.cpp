#include "workspace/export_import.hpp"

#include <algorithm>

#include "workspace/store.hpp"

namespace orv::workspace {
namespace {

template <class E> bool has_id(const std::vector<E>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const E& e) { return e.id == id; });
}

template <class E> void append_new_ids(std::vector<E>& into, const std::vector<E>& from) {
    for (const auto& e : from)
        if (!has_id(into, e.id)) into.push_back(e);
}

// Fills what the stored record lacks; focus time stays the store's own.
void fold_record(RepoMeta& into, const RepoMeta& from) {
    for (const auto& t : from.tags)
        if (std::find(into.tags.begin(), into.tags.end(), t) == into.tags.end()) into.tags.push_back(t);
    if (!into.color) into.color = from.color;
    if (!into.icon) into.icon = from.icon;
    if (into.notes.empty()) into.notes = from.notes;
    append_new_ids(into.todos, from.todos);
    append_new_ids(into.journal, from.journal);
    append_new_ids(into.pins, from.pins);
}

} // namespace

Result<std::string> workspace_export_document() {
    return workspace_store_read([](const WorkspaceStore& s) -> Result<std::string> {
        WorkspaceExport doc{s.schema_version == 0 ? 1u : s.schema_version, s.workspaces, s.repo_meta, s.smart_filters};
        return json::to_pretty(codec::encode(doc));
    });
}

Result<std::uint64_t> workspace_import_document(std::string_view text, bool replace) {
    auto parsed = codec::decode_text<WorkspaceExport>(text);
    if (!parsed) return fail(AppError::invalid("import JSON parse failed: " + parsed.error().text()));
    auto& doc = *parsed;
    std::uint64_t count = 0;
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) {
        if (replace) {
            count = doc.workspaces.size();
            s.workspaces = std::move(doc.workspaces);
            s.repo_meta = std::move(doc.repo_meta);
            s.smart_filters = std::move(doc.smart_filters);
            if (!has_id(s.workspaces, std::string("default"))) s.workspaces.push_back(default_workspace());
            return;
        }
        for (auto& w : doc.workspaces) {
            auto it = std::find_if(s.workspaces.begin(), s.workspaces.end(),
                                   [&](const Workspace& x) { return x.id == w.id; });
            if (it != s.workspaces.end()) {
                *it = std::move(w);
            } else {
                s.workspaces.push_back(std::move(w));
                ++count;
            }
        }
        for (const auto& [path, meta] : doc.repo_meta)
            fold_record(s.repo_meta[path], meta);
        append_new_ids(s.smart_filters, doc.smart_filters);
    }));
    return count;
}

} // namespace orv::workspace
