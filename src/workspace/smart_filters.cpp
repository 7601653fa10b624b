#include "workspace/smart_filters.hpp"

#include "core/dates.hpp"
#include "core/text.hpp"
#include "workspace/ids.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {

std::vector<SmartFilter> smart_filter_list() {
    return workspace_store_read([](const WorkspaceStore& s) { return s.smart_filters; });
}

Result<SmartFilter> smart_filter_create(std::string_view name, std::string_view expression) {
    auto n = text::trim_unicode_ws(name);
    auto e = text::trim_unicode_ws(expression);
    if (n.empty() || e.empty()) return fail(AppError::invalid("smart filter name and expression are required"));
    if (e.size() > 256) return fail(AppError::invalid("smart filter expression must be 256 chars or fewer"));
    SmartFilter f{new_record_id("filt"), std::string(n), std::string(e), dates::unix_ms_now()};
    ORV_TRY(workspace_store().write([&](WorkspaceStore& s) { s.smart_filters.push_back(f); }));
    return f;
}

Result<void> smart_filter_delete(const std::string& id) {
    return workspace_store_change([&](WorkspaceStore& s) -> Result<void> {
        if (std::erase_if(s.smart_filters, [&](const SmartFilter& f) { return f.id == id; }) == 0)
            return fail(AppError::invalid("filter `" + id + "` not found"));
        return {};
    });
}

} // namespace orv::workspace
