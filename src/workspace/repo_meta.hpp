#pragma once
// Per-repository metadata: tags, colour, icon and notes, keyed by the repository path exactly
// as callers pass it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/records.hpp"

namespace orv::workspace {

struct RepoTagReq {
    std::string path;
    std::string tag;
};
ORV_RECORD(RepoTagReq, field("path", &RepoTagReq::path), field("tag", &RepoTagReq::tag));

struct RepoColorReq {
    std::string path;
    std::optional<std::string> color;
};
ORV_RECORD(RepoColorReq, field("path", &RepoColorReq::path), field("color", &RepoColorReq::color));

struct RepoIconReq {
    std::string path;
    std::optional<std::string> icon;
};
ORV_RECORD(RepoIconReq, field("path", &RepoIconReq::path), field("icon", &RepoIconReq::icon));

struct RepoNotesReq {
    std::string path;
    std::string notes;
};
ORV_RECORD(RepoNotesReq, field("path", &RepoNotesReq::path), field("notes", &RepoNotesReq::notes));

struct BulkTagOp {
    std::vector<std::string> repos;
    std::string tag;
    bool remove = false;
};
ORV_RECORD(BulkTagOp, field("repos", &BulkTagOp::repos), field("tag", &BulkTagOp::tag),
           field("remove", &BulkTagOp::remove));

// Each mutation validates before locking, creates the record when the path has none, saves
// (also when nothing changed) and answers the record as saved.
Result<RepoMeta> repo_meta_set_color(const std::string& path, std::optional<std::string> color);
Result<RepoMeta> repo_meta_set_icon(const std::string& path, std::optional<std::string> icon);
Result<RepoMeta> repo_meta_set_notes(const std::string& path, std::string notes);
Result<RepoMeta> repo_meta_add_tag(const std::string& path, std::string_view tag);
Result<RepoMeta> repo_meta_remove_tag(const std::string& path, const std::string& tag);
// How many records changed.
Result<std::uint64_t> repo_meta_apply_bulk_tag(const BulkTagOp& op);
// One member per distinct path: its record, or the default record.
std::map<std::string, RepoMeta> repo_meta_lookup_many(const std::vector<std::string>& paths);

} // namespace orv::workspace
