#pragma once
// Operations git left unfinished (merge, rebase, cherry-pick, revert, bisect), read from the
// marker files of the git directory and the conflict entries of the index. Read only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

struct MergeState {
    bool merging = false;
    bool rebasing = false;
    bool cherry_picking = false;
    bool reverting = false;
    bool bisecting = false;
    std::uint32_t remaining_conflicts = 0;
};
ORV_RECORD(MergeState, field("merging", &MergeState::merging), field("rebasing", &MergeState::rebasing),
           field("cherry_picking", &MergeState::cherry_picking), field("reverting", &MergeState::reverting),
           field("bisecting", &MergeState::bisecting), field("remaining_conflicts", &MergeState::remaining_conflicts))

// Blob ids of the three sides of a conflict; none where a side is absent.
struct ConflictStages {
    std::optional<std::string> base_oid;
    std::optional<std::string> ours_oid;
    std::optional<std::string> theirs_oid;
};
ORV_RECORD(ConflictStages, field("base_oid", &ConflictStages::base_oid), field("ours_oid", &ConflictStages::ours_oid),
           field("theirs_oid", &ConflictStages::theirs_oid))

struct ConflictFile {
    std::string path;
    ConflictStages stages;
    std::string merge_kind; // "merge", "rebase", "cherry-pick", "revert" or "unknown"
};
ORV_RECORD(ConflictFile, field("path", &ConflictFile::path), field("stages", &ConflictFile::stages),
           field("merge_kind", &ConflictFile::merge_kind))

// Fails only when the repository cannot be opened.
Result<MergeState> git_merge_state(std::string_view repo_path);

// The conflicted paths in index order; a conflict walk failure fails the whole call.
Result<std::vector<ConflictFile>> git_conflict_files(std::string_view repo_path);

} // namespace orv::git
