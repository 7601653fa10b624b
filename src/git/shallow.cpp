#include "git/shallow.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "core/log.hpp"

ORV_LOG_TARGET("orvane_lib::git::shallow")

namespace orv::git {
namespace {

bool oid_less(const git_oid& a, const git_oid& b) { return git_oid_cmp(&a, &b) < 0; }

} // namespace

ShallowCommits::ShallowCommits(git_repository* repo) {
    const char* common = git_repository_commondir(repo);
    if (!common) return;
    std::string file = std::string(common) + "shallow";
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 && errno == ENOENT) return;
    std::ifstream in(file);
    if (!in) {
        lg().warn("cannot read {}; history taken as complete", file);
        return;
    }
    for (std::string line; std::getline(in, line);) {
        git_oid id;
        if (line.size() >= GIT_OID_HEXSZ && git_oid_fromstrn(&id, line.data(), GIT_OID_HEXSZ) == 0)
            ids_.push_back(id);
        else if (!line.empty())
            lg().warn("{}: line \"{}\" is no commit id", file, line);
    }
    std::sort(ids_.begin(), ids_.end(), oid_less);
}

bool ShallowCommits::contains(const git_oid& id) const {
    return std::binary_search(ids_.begin(), ids_.end(), id, oid_less);
}

std::vector<git_oid> ShallowCommits::parents(const git_commit* commit) const {
    std::vector<git_oid> out;
    if (contains(*git_commit_id(commit))) return out;
    for (unsigned i = 0, n = git_commit_parentcount(commit); i < n; ++i)
        out.push_back(*git_commit_parent_id(commit, i));
    return out;
}

unsigned ShallowCommits::parent_count(const git_commit* commit) const {
    return contains(*git_commit_id(commit)) ? 0 : git_commit_parentcount(commit);
}

Commit ShallowCommits::first_parent(const git_commit* commit) const {
    git_commit* raw = nullptr;
    if (parent_count(commit) == 0 || git_commit_parent(&raw, commit, 0) != 0) return Commit();
    return Commit(raw);
}

Tree ShallowCommits::first_parent_tree(const git_commit* commit) const {
    Commit parent = first_parent(commit);
    git_tree* raw = nullptr;
    if (!parent || git_commit_tree(&raw, parent.get()) != 0) return Tree();
    return Tree(raw);
}

} // namespace orv::git
