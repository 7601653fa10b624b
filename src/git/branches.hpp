#pragma once
// Branches: the lists with upstreams and ahead/behind counts, the reference labels of every
// commit, creating a branch at HEAD, switching with an automatic stash when local changes are
// in the way, the per-repository reply of the multi-repository branch view and the commits a
// rebase plan starts from. Every call opens its own repository handle and blocks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

struct BranchInfo {
    std::string name; // short name: main, origin/main
    bool is_head = false;
    bool is_remote = false;
    std::optional<std::string> upstream; // local branches only
    std::uint32_t ahead = 0;
    std::uint32_t behind = 0;
    std::optional<std::string> last_commit_summary;
    std::optional<std::int64_t> last_commit_timestamp; // committer time, offset dropped
};
ORV_RECORD(BranchInfo, field("name", &BranchInfo::name), field("is_head", &BranchInfo::is_head),
           field("is_remote", &BranchInfo::is_remote), field("upstream", &BranchInfo::upstream),
           field("ahead", &BranchInfo::ahead), field("behind", &BranchInfo::behind),
           field("last_commit_summary", &BranchInfo::last_commit_summary),
           field("last_commit_timestamp", &BranchInfo::last_commit_timestamp))

struct BranchLists {
    std::vector<BranchInfo> local;  // current branch first, then by name
    std::vector<BranchInfo> remote; // by name
};
ORV_RECORD(BranchLists, field("local", &BranchLists::local), field("remote", &BranchLists::remote))

// One label on a commit of the history graph.
struct RefInfo {
    std::string name;
    std::string kind; // "head", "branch", "tag", "remote"
    bool is_head = false;
};
ORV_RECORD(RefInfo, field("name", &RefInfo::name), field("kind", &RefInfo::kind), field("is_head", &RefInfo::is_head))

// Commit id (40 hexadecimal digits) to its labels, ids in ascending order.
using RefsByCommit = std::map<std::string, std::vector<RefInfo>>;

struct RepoBranchesReply {
    std::string path; // as the caller passed it
    std::string name; // last path component, "?" when there is none
    BranchLists branches;
    std::optional<std::string> error;
};
ORV_RECORD(RepoBranchesReply, field("path", &RepoBranchesReply::path), field("name", &RepoBranchesReply::name),
           field("branches", &RepoBranchesReply::branches), field("error", &RepoBranchesReply::error))

// One entry of an interactive rebase plan.
struct CommitDetail {
    std::string oid;
    std::string short_oid; // first 8 characters
    std::string action;    // "pick"
    std::string summary;
    std::string body; // the whole message
};
ORV_RECORD(CommitDetail, field("oid", &CommitDetail::oid), field("short_oid", &CommitDetail::short_oid),
           field("action", &CommitDetail::action), field("summary", &CommitDetail::summary),
           field("body", &CommitDetail::body))

Result<BranchLists> git_branch_lists(std::string_view path);

Result<RefsByCommit> git_refs_by_commit(std::string_view path);

// A new local branch at HEAD's commit; HEAD and the working tree stay as they are.
Result<void> git_create_branch_at_head(std::string_view path, std::string_view name);

// Checks the local branch out (creating it at HEAD first when asked). When local changes block
// the checkout they are stashed, untracked files included, and the stash message is returned;
// the stash is left in the list for the user.
Result<std::optional<std::string>> git_switch_branch(std::string_view path, std::string_view branch,
                                                     bool create_if_missing);

// The branch lists of one repository for the multi-repository view; a failure becomes `error`.
RepoBranchesReply git_repo_branches_reply(std::string_view path);

std::string repo_branches_reply_serialize(const std::vector<RepoBranchesReply>& replies);

// The commits between `base` and HEAD, oldest first, each as a "pick".
Result<std::vector<CommitDetail>> git_rebase_plan(std::string_view path, std::string_view base);

// The last normal component of a path, as a file-name lookup would give it: trailing
// separators and "." components are ignored; "?" for ".." and the root, or a name that is
// not valid UTF-8.
std::string last_component(std::string_view path);

// HEAD's short name ("HEAD" when detached); none when the folder holds no repository, HEAD
// cannot be read (unborn) or the name is not valid UTF-8.
std::optional<std::string> git_head_shorthand(std::string_view repo_path);

// "ORV auto-stash before switching to <branch> (<UTC time>)" for a time in seconds.
std::string auto_stash_message(std::string_view branch, std::int64_t unix_secs);

} // namespace orv::git
