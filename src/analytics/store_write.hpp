#pragma once
// What the commit-history sync writes into the analytics store, and the lookup it starts from.
// Each call takes the store lock for its own statements only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orv::analytics {

struct FileChangeRow {
    std::string file_path;
    std::int64_t additions = 0;
    std::int64_t deletions = 0;
};

struct CommitRow {
    std::string oid;
    std::string author_name;
    std::string author_email;
    std::string message;
    std::vector<FileChangeRow> files;
    std::int64_t ts = 0;
    std::int64_t parent_count = 0;
    std::int64_t additions = 0;
    std::int64_t deletions = 0;
    std::int64_t files_changed = 0;
    bool is_merge = false;
};

struct TagRow {
    std::string name;
    std::string target_oid;
    std::int64_t ts = 0;
};

struct RepoIndexState {
    std::optional<std::string> last_indexed_oid;
    bool is_initial = true; // no repos row yet
};

Result<RepoIndexState> repo_index_state(std::string_view repo_path);

// One transaction; rows already present are skipped. Returns the number of rows given.
Result<std::uint64_t> insert_commits(std::string_view repo_path, const std::vector<CommitRow>& rows);

// Replaces every tag row of the repository, in one transaction.
Result<void> replace_tags(std::string_view repo_path, const std::vector<TagRow>& tags);

// Marks a completed sync at `head_oid` (now, in Unix seconds) and replaces the tags.
Result<void> record_repo_indexed(std::string_view repo_path, std::string_view head_oid,
                                 const std::vector<TagRow>& tags);

} // namespace orv::analytics
