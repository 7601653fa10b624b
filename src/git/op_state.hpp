#pragma once
// Operations git left unfinished (merge, rebase, cherry-pick, revert, bisect), read from the
// marker files of the git directory and the conflict entries of the index; the index of a
// conflict held open to read a file's sides and stage its resolution.

#include <cstdint>
#include <memory>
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

// The index of a repository, open for resolving one conflicted file. Blocking.
class ConflictIndex {
public:
    // A reader also reads a split index (through a copy); a writer keeps the real index, which
    // libgit2 refuses to read when it is split.
    enum class Use { Read, Write };
    static Result<ConflictIndex> open(std::string_view repo_path, Use use);

    ~ConflictIndex();
    ConflictIndex(ConflictIndex&&) noexcept;
    ConflictIndex& operator=(ConflictIndex&&) noexcept;

    // The stages of the first conflict entry whose path (ours, else theirs, else base, each
    // only when valid UTF-8) is `file` byte for byte; none when `file` has no conflict.
    Result<std::optional<ConflictStages>> stages(std::string_view file);
    // The bytes of the blob whose id is `oid` (hexadecimal).
    Result<std::string> blob(std::string_view oid);
    // Drops `file`'s conflict stages, stages the working file as it is on disk and writes the
    // index.
    Result<void> stage_resolved(std::string_view file);

private:
    friend Result<std::vector<ConflictFile>> git_conflict_files(std::string_view repo_path);
    struct Impl;
    explicit ConflictIndex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace orv::git
