#pragma once
// Differences read from a repository: the files a commit changed with their line counts, one
// file's patch in a commit, two revisions compared, the pending diff of one working-tree file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::git {

// One file changed by a commit.
struct DiffStat {
    std::string path;
    std::optional<std::string> old_path;
    std::string status;
    std::uint32_t additions = 0;
    std::uint32_t deletions = 0;
    bool binary = false;
};
ORV_RECORD(DiffStat, field("path", &DiffStat::path), field("old_path", &DiffStat::old_path),
           field("status", &DiffStat::status), field("additions", &DiffStat::additions),
           field("deletions", &DiffStat::deletions), field("binary", &DiffStat::binary))

struct DiffTreeEntry {
    std::string kind;
    std::optional<std::string> old_path;
    std::optional<std::string> new_path;
    std::uint32_t additions = 0; // always 0: the totals carry the counts
    std::uint32_t deletions = 0;
};
ORV_RECORD(DiffTreeEntry, field("kind", &DiffTreeEntry::kind), field("old_path", &DiffTreeEntry::old_path),
           field("new_path", &DiffTreeEntry::new_path), field("additions", &DiffTreeEntry::additions),
           field("deletions", &DiffTreeEntry::deletions))

// The difference between two revisions.
struct DiffTree {
    std::string base;
    std::string head;
    std::vector<DiffTreeEntry> entries;
    std::uint32_t total_additions = 0;
    std::uint32_t total_deletions = 0;
};
ORV_RECORD(DiffTree, field("base", &DiffTree::base), field("head", &DiffTree::head),
           field("entries", &DiffTree::entries), field("total_additions", &DiffTree::total_additions),
           field("total_deletions", &DiffTree::total_deletions))

// The files a commit changed, with added and deleted line counts.
Result<std::vector<DiffStat>> git_commit_changes(std::string_view repo_path, std::string_view revision);

// The unified patch of one file in one commit; empty when the commit did not change it.
Result<std::string> git_file_diff_at_commit(std::string_view repo_path, std::string_view file_path,
                                            std::string_view revision);

// Two revisions compared tree to tree; a revision that does not parse is Invalid.
Result<DiffTree> git_diff_tree(std::string_view repo_path, std::string_view base, std::string_view head);

// The content lines of one file's pending change ("+", "-" or " " and the line), staged (HEAD
// to index) or not (index to working tree), capped near 60,000 bytes at a line boundary.
Result<std::string> git_file_pending_diff_text(std::string_view repo_path, std::string_view file_path, bool staged);
// The same lines without any cap.
Result<std::string> git_file_diff_text(std::string_view repo_path, std::string_view file_path, bool staged);

} // namespace orv::git
