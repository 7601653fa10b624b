#pragma once
// One pull or merge request as list_mrs answers it and the editor shows it. Every key is always
// written; what the forge does not report is null, never false or "".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/json.hpp"

namespace orv::forge {

// The forge a repository's origin points at.
enum class ForgeKind : std::uint8_t { GitLab, GitHub, Unknown };
ORV_ENUM(ForgeKind, {ForgeKind::GitLab, "git_lab"}, {ForgeKind::GitHub, "git_hub"}, {ForgeKind::Unknown, "unknown"})

struct MergeRequestRow {
    ForgeKind forge = ForgeKind::Unknown;
    std::int64_t number = 0;
    std::string title;
    std::string description;
    std::string state; // the forge's own word
    bool draft = false;
    std::string source_branch;
    std::string target_branch;
    std::string author;
    std::string created_at;
    std::string updated_at;
    std::string web_url;
    std::optional<bool> mergeable;
    std::optional<std::string> merge_status;
    std::optional<bool> has_conflicts;
};
ORV_RECORD(MergeRequestRow, field("forge", &MergeRequestRow::forge), field("number", &MergeRequestRow::number),
           field("title", &MergeRequestRow::title), field("description", &MergeRequestRow::description),
           field("state", &MergeRequestRow::state), field("draft", &MergeRequestRow::draft),
           field("source_branch", &MergeRequestRow::source_branch),
           field("target_branch", &MergeRequestRow::target_branch), field("author", &MergeRequestRow::author),
           field("created_at", &MergeRequestRow::created_at), field("updated_at", &MergeRequestRow::updated_at),
           field("web_url", &MergeRequestRow::web_url), field("mergeable", &MergeRequestRow::mergeable),
           field("merge_status", &MergeRequestRow::merge_status),
           field("has_conflicts", &MergeRequestRow::has_conflicts))

// The answer of list_mrs: the rows in the caller's order, [] when there are none.
inline Json merge_requests_to_json(const std::vector<MergeRequestRow>& rows) { return codec::encode(rows); }

} // namespace orv::forge
