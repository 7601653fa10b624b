#pragma once
// The export document: workspaces, repository metadata and smart filters as one JSON text,
// and its import by merge or replacement.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

struct WorkspaceExport {
    std::uint32_t schema_version = 0;
    std::vector<Workspace> workspaces;
    std::map<std::string, RepoMeta> repo_meta;
    std::vector<SmartFilter> smart_filters;
};
ORV_RECORD(WorkspaceExport, field("schema_version", &WorkspaceExport::schema_version),
           field("workspaces", &WorkspaceExport::workspaces), field("repo_meta", &WorkspaceExport::repo_meta),
           field("smart_filters", &WorkspaceExport::smart_filters));

struct WorkspaceImportReq {
    std::string json;
    bool replace = false;
};
ORV_RECORD(WorkspaceImportReq, field("json", &WorkspaceImportReq::json),
           field("replace", &WorkspaceImportReq::replace).defaulted());

// The document in the indented form, schema 1 standing in for a store's 0.
Result<std::string> workspace_export_document();
// Replace: the store's three lists become the document's (the default workspace added back when
// missing); the count is the document's workspaces. Merge: workspaces replaced by id or
// appended (the count is the appended ones), records and filters folded in by id.
Result<std::uint64_t> workspace_import_document(std::string_view text, bool replace);

} // namespace orv::workspace
