#pragma once
// Repository access through libgit2: owned handles, the error mapping every libgit2 failure
// passes through, and the one way a repository is opened.

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <git2.h>

#include "core/error.hpp"

namespace orv::git {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
// A libgit2 object owned by the caller and freed with its own free function.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using Repo = Owned<git_repository, git_repository_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Tree = Owned<git_tree, git_tree_free>;
using TreeEntry = Owned<git_tree_entry, git_tree_entry_free>;
using Blob = Owned<git_blob, git_blob_free>;
using Object = Owned<git_object, git_object_free>;
using Reference = Owned<git_reference, git_reference_free>;
using Index = Owned<git_index, git_index_free>;
using Diff = Owned<git_diff, git_diff_free>;
using Patch = Owned<git_patch, git_patch_free>;
using Revwalk = Owned<git_revwalk, git_revwalk_free>;
using Blame = Owned<git_blame, git_blame_free>;
using StatusList = Owned<git_status_list, git_status_list_free>;
using Remote = Owned<git_remote, git_remote_free>;
using Signature = Owned<git_signature, git_signature_free>;
using Config = Owned<git_config, git_config_free>;
using Tag = Owned<git_tag, git_tag_free>;
using BranchIterator = Owned<git_branch_iterator, git_branch_iterator_free>;
using Submodule = Owned<git_submodule, git_submodule_free>;
using Mailmap = Owned<git_mailmap, git_mailmap_free>;

// The libgit2 error of the failed call `rc` as the program's Git error, libgit2's class and
// code kept as fields.
AppError error_from(int rc);
// The same for a call on `repo` that may read its index: libgit2 refusing an index git keeps
// split is told in plain words instead, since only readers get a readable copy of such an index
// (git/readable_index.hpp) and a change to it is refused.
AppError error_from(int rc, git_repository* repo);

// Whether `error`, from a call on `repo`, is libgit2 failing on an index that git keeps split:
// an index failure while the index file carries the extension "link".
bool split_index_refusal(const AppError& error, git_repository* repo);
// The error that tells a split index apart, in plain words.
AppError split_index_error();

// Ok for rc >= 0, otherwise the Git error (of a call on `repo` when given).
Result<void> check(int rc);
Result<void> check(int rc, git_repository* repo);

// Opens the repository whose working-tree root, .git folder or bare folder is `path`; no
// upward search. A path that holds no repository is RepoNotFound with the path as given.
Result<Repo> git_open_repo(std::string_view path);

// Where `item` (the index, the objects folder, ...) of the repository lies; empty when libgit2
// cannot say.
std::string repository_item_path(git_repository* repo, git_repository_item_t item);

// The repository at or above `path`, found as git finds it from a working folder; libgit2's
// own error when there is none. Runs libgit2's global set-up, not the owner-validation switch.
Result<Repo> git_find_repo(std::string_view path);

// HEAD's short name ("HEAD" when detached); none when HEAD cannot be read (unborn) or the
// name is not valid UTF-8.
std::optional<std::string> head_shorthand(git_repository* repo);

// Runs libgit2's global set-up and the owner-validation switch once per process.
void git_owner_validation_setup();

// 40 lower-case hexadecimal digits.
std::string oid_hex(const git_oid& oid);

// Object ids as keys of unordered containers.
struct OidHash {
    std::size_t operator()(const git_oid& o) const {
        std::size_t h;
        std::memcpy(&h, o.id, sizeof h);
        return h;
    }
};
struct OidEq {
    bool operator()(const git_oid& a, const git_oid& b) const { return git_oid_equal(&a, &b); }
};

// A path's bytes as text: invalid UTF-8 replaced, backslashes turned into forward slashes.
std::string path_to_forward_slashes(const char* path);

} // namespace orv::git
