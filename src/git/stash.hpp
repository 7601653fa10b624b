#pragma once
// Stashes: saving the working tree, listing with the branch each was made on and a change
// summary, showing one with its files and diff text, applying, popping and dropping one. Every
// call opens its own repository handle and blocks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "git/records.hpp"

namespace orv::git {

struct StashEntry {
    std::uint32_t index = 0; // 0 is the newest
    std::string message;
    std::string oid;
    std::optional<std::string> branch; // parsed from the message
    bool branch_exists = false;
    std::int64_t timestamp = 0; // committer time of the stash commit
    std::uint32_t files = 0;    // tracked changes: first parent's tree to the stash's tree
    std::uint32_t additions = 0;
    std::uint32_t deletions = 0;
    std::string parent_oid;
    bool stale = false; // older than 30 days
};
ORV_RECORD(StashEntry, field("index", &StashEntry::index), field("message", &StashEntry::message),
           field("oid", &StashEntry::oid), field("branch", &StashEntry::branch),
           field("branch_exists", &StashEntry::branch_exists), field("timestamp", &StashEntry::timestamp),
           field("files", &StashEntry::files), field("additions", &StashEntry::additions),
           field("deletions", &StashEntry::deletions), field("parent_oid", &StashEntry::parent_oid),
           field("stale", &StashEntry::stale))

struct StashShow {
    StashEntry entry;
    std::vector<StatusEntry> files;
    std::string diff; // content lines only, each with its "+", "-" or " "
};
ORV_RECORD(StashShow, field("entry", &StashShow::entry), field("files", &StashShow::files),
           field("diff", &StashShow::diff))

inline constexpr std::string_view kDefaultStashMessage = "Orvane auto-stash";
inline constexpr std::int64_t kStaleStashSecs = 30 * 86400;

// Tracked and staged changes (and untracked files when asked) into a new stash; the index is
// not kept. Nothing to stash is a Git error.
Result<void> git_stash_push(std::string_view path, const std::optional<std::string>& message, bool include_untracked);

Result<std::vector<StashEntry>> git_stash_list(std::string_view path);

Result<StashShow> git_stash_show(std::string_view path, std::uint32_t index);

// The stash stays in the list; with `restore_index` its staged changes are staged again.
Result<void> git_stash_apply(std::string_view path, std::uint32_t index, bool restore_index);

// Applies the entry with libgit2's defaults (the index is not restored) and removes it only
// when applying succeeded; a conflicting apply leaves the entry in the list.
Result<void> git_stash_pop_entry(std::string_view path, std::uint32_t index);

Result<void> git_stash_drop_entry(std::string_view path, std::uint32_t index);

// The branch a stash message names ("On main: x", "WIP on main: 1a2b3c4 x").
std::optional<std::string> stash_branch_from_message(std::string_view message);

} // namespace orv::git
