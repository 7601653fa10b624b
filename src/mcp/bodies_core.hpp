#pragma once
// Request bodies of the bridge's tools that run the everyday repository operations. Keys are
// snake_case; the interface's camelCase spellings match nothing and are skipped. Declaration
// order is also the element order of the array form, so it must not change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "git/tags.hpp"
#include "repo/batch_op.hpp"
#include "workspace/notebook.hpp"

namespace orv::mcp {

struct PushBranchBody {
    std::string path;
    std::string branch;
    bool set_upstream = false;
};
ORV_RECORD(PushBranchBody, field("path", &PushBranchBody::path), field("branch", &PushBranchBody::branch),
           field("set_upstream", &PushBranchBody::set_upstream).defaulted())

struct CreateBranchBody {
    std::string path;
    std::string name;
};
ORV_RECORD(CreateBranchBody, field("path", &CreateBranchBody::path), field("name", &CreateBranchBody::name))

struct ResetToUpstreamBody {
    std::string path;
    std::string branch;
};
ORV_RECORD(ResetToUpstreamBody, field("path", &ResetToUpstreamBody::path),
           field("branch", &ResetToUpstreamBody::branch))

// `rel` left out lists the working directory's top.
struct BrowseDirBody {
    std::string path;
    std::string rel;
};
ORV_RECORD(BrowseDirBody, field("path", &BrowseDirBody::path), field("rel", &BrowseDirBody::rel).defaulted())

struct ViewFileBody {
    std::string path;
    std::string rel;
};
ORV_RECORD(ViewFileBody, field("path", &ViewFileBody::path), field("rel", &ViewFileBody::rel))

// Pushing a tag and deleting it on the remote share the tag layer's body.
using git::TagPushBody;

// The configured extra path that add_path / remove_path work on.
struct PathOnlyBody {
    std::string extra;
};
ORV_RECORD(PathOnlyBody, field("extra", &PathOnlyBody::extra))

inline constexpr auto push_branch_body_from_json = &codec::decode_text<PushBranchBody>;
inline constexpr auto create_branch_body_from_json = &codec::decode_text<CreateBranchBody>;
inline constexpr auto reset_to_upstream_body_from_json = &codec::decode_text<ResetToUpstreamBody>;
inline constexpr auto browse_dir_body_from_json = &codec::decode_text<BrowseDirBody>;
inline constexpr auto view_file_body_from_json = &codec::decode_text<ViewFileBody>;
inline constexpr auto tag_push_body_from_json = &codec::decode_text<TagPushBody>;
inline constexpr auto path_only_body_from_json = &codec::decode_text<PathOnlyBody>;

// ---------------------------------------------------------------- the other repository tools

// One repository path; /fetch, /branches, /stash/list and the other tools that need nothing else.
struct PathBody {
    std::string path;
};
ORV_RECORD(PathBody, field("path", &PathBody::path))

using workspace::RepoPathBody;

struct OpenRepoBody {
    std::string path;
};
ORV_RECORD(OpenRepoBody, field("path", &OpenRepoBody::path))

struct PushBody {
    std::string path;
    bool force = false;
};
ORV_RECORD(PushBody, field("path", &PushBody::path), field("force", &PushBody::force).defaulted())

struct PullBody {
    std::string path;
    bool ff_only = false;
    bool rebase = false;
};
ORV_RECORD(PullBody, field("path", &PullBody::path), field("ff_only", &PullBody::ff_only).defaulted(),
           field("rebase", &PullBody::rebase).defaulted())

struct StageBody {
    std::string path;
    std::vector<std::string> files;
};
ORV_RECORD(StageBody, field("path", &StageBody::path), field("files", &StageBody::files))

struct DiscardBody {
    std::string path;
    std::vector<std::string> files;
};
ORV_RECORD(DiscardBody, field("path", &DiscardBody::path), field("files", &DiscardBody::files))

struct CommitBody {
    std::string path;
    std::string message;
};
ORV_RECORD(CommitBody, field("path", &CommitBody::path), field("message", &CommitBody::message))

struct SwitchBranchBody {
    std::string path;
    std::string branch;
    bool create_if_missing = false;
};
ORV_RECORD(SwitchBranchBody, field("path", &SwitchBranchBody::path), field("branch", &SwitchBranchBody::branch),
           field("create_if_missing", &SwitchBranchBody::create_if_missing).defaulted())

struct StashPushBody {
    std::string path;
    std::optional<std::string> message;
    bool include_untracked = false;
};
ORV_RECORD(StashPushBody, field("path", &StashPushBody::path), field("message", &StashPushBody::message).defaulted(),
           field("include_untracked", &StashPushBody::include_untracked).defaulted())

// `index` 0 is the newest stash.
struct StashIndexBody {
    std::string path;
    std::uint32_t index = 0;
};
ORV_RECORD(StashIndexBody, field("path", &StashIndexBody::path), field("index", &StashIndexBody::index))

struct StashApplyBody {
    std::string path;
    std::uint32_t index = 0;
    bool restore_index = false;
};
ORV_RECORD(StashApplyBody, field("path", &StashApplyBody::path), field("index", &StashApplyBody::index),
           field("restore_index", &StashApplyBody::restore_index).defaulted())

struct StashToBranchBody {
    std::string path;
    std::uint32_t index = 0;
    std::string branch;
};
ORV_RECORD(StashToBranchBody, field("path", &StashToBranchBody::path), field("index", &StashToBranchBody::index),
           field("branch", &StashToBranchBody::branch))

struct TagCreateBody {
    std::string path;
    std::string name;
    std::optional<std::string> oid_or_revspec;
    std::optional<std::string> message;
    bool annotated = false;
    bool force = false;
};
ORV_RECORD(TagCreateBody, field("path", &TagCreateBody::path), field("name", &TagCreateBody::name),
           field("oid_or_revspec", &TagCreateBody::oid_or_revspec).defaulted(),
           field("message", &TagCreateBody::message).defaulted(),
           field("annotated", &TagCreateBody::annotated).defaulted(), field("force", &TagCreateBody::force).defaulted())

struct TagNameBody {
    std::string path;
    std::string name;
};
ORV_RECORD(TagNameBody, field("path", &TagNameBody::path), field("name", &TagNameBody::name))

// No `revspec` leaves the revision to the tool.
struct BlameBody {
    std::string path;
    std::string file;
    std::optional<std::string> revspec;
};
ORV_RECORD(BlameBody, field("path", &BlameBody::path), field("file", &BlameBody::file),
           field("revspec", &BlameBody::revspec).defaulted())

struct FileAtRevBody {
    std::string path;
    std::string file;
    std::string revspec;
};
ORV_RECORD(FileAtRevBody, field("path", &FileAtRevBody::path), field("file", &FileAtRevBody::file),
           field("revspec", &FileAtRevBody::revspec))

struct FileDiffAtCommitBody {
    std::string path;
    std::string file;
    std::string commit;
};
ORV_RECORD(FileDiffAtCommitBody, field("path", &FileDiffAtCommitBody::path), field("file", &FileDiffAtCommitBody::file),
           field("commit", &FileDiffAtCommitBody::commit))

struct FileHistoryBody {
    std::string path;
    std::string file;
    std::optional<std::uint32_t> limit;
};
ORV_RECORD(FileHistoryBody, field("path", &FileHistoryBody::path), field("file", &FileHistoryBody::file),
           field("limit", &FileHistoryBody::limit).defaulted())

struct RunBatchBody {
    repo::BatchOp op;
    std::vector<std::string> paths;
};
ORV_RECORD(RunBatchBody, field("op", &RunBatchBody::op), field("paths", &RunBatchBody::paths))

// The body of the repository-initialisation tool: the same keys as git_init's request.
struct InitBody {
    std::string destination;
    std::optional<std::string> initial_branch;
};
ORV_RECORD(InitBody, field("destination", &InitBody::destination),
           field("initial_branch", &InitBody::initial_branch).defaulted())

} // namespace orv::mcp
