#pragma once
// The boundary of a shallow clone. A clone made with a depth lacks the parents of its oldest
// commits; git lists those commits in the repository's `shallow` file and treats them as
// having no parents, so every history ends there. libgit2 1.5 knows nothing of that file and
// fails on the missing parents ("object not found"); every reader that follows parents asks
// here which parents git sees.

#include <vector>

#include <git2.h>

#include "git/git.hpp"

namespace orv::git {

class ShallowCommits {
public:
    // The list of the repository's `shallow` file (in the common git folder, so linked
    // worktrees share it); empty for a complete repository. An unreadable list is logged and
    // taken as empty.
    explicit ShallowCommits(git_repository* repo);

    bool any() const { return !ids_.empty(); }
    bool contains(const git_oid& id) const;

    // The parent ids git sees: none for a commit at the boundary.
    std::vector<git_oid> parents(const git_commit* commit) const;
    unsigned parent_count(const git_commit* commit) const;
    // The first parent, read; empty for a root or boundary commit, or one that cannot be read.
    Commit first_parent(const git_commit* commit) const;
    // That parent's tree; empty likewise, or when the tree cannot be read: a commit is then
    // compared with nothing.
    Tree first_parent_tree(const git_commit* commit) const;

private:
    std::vector<git_oid> ids_; // sorted
};

} // namespace orv::git
