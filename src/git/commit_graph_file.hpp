#pragma once
// A read-only view of git's commit-graph (objects/info/commit-graph, or the split chain under
// objects/info/commit-graphs): commit ids, parents, commit times and corrected commit dates
// without reading or inflating a single commit object. The walks over long histories use it
// to know when no older commit can still come, so they stop after the commits they need.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <git2.h>

#include "core/error.hpp"
#include "git/shallow.hpp"

namespace orv::git {

class CommitGraphFile {
public:
    // The graph of the objects folder `objects_dir`; null when there is none or it is not a
    // SHA-1 graph this reader understands (callers then read commits themselves).
    static std::unique_ptr<CommitGraphFile> open(const std::string& objects_dir);
    ~CommitGraphFile();
    CommitGraphFile(const CommitGraphFile&) = delete;
    CommitGraphFile& operator=(const CommitGraphFile&) = delete;

    std::uint32_t size() const { return total_; }
    // Position of a commit in the graph, when the graph holds it.
    std::optional<std::uint32_t> find(const git_oid& oid) const;
    git_oid oid(std::uint32_t pos) const;
    git_oid tree(std::uint32_t pos) const;
    std::int64_t commit_time(std::uint32_t pos) const;
    // The corrected commit date: no commit reachable from this one (itself included) has a
    // later commit time. Absent when the graph was written without generation data.
    std::optional<std::uint64_t> corrected_date(std::uint32_t pos) const;
    // Parent positions in parent order; false when the graph's edge data is damaged.
    bool parents(std::uint32_t pos, std::vector<std::uint32_t>& out) const;

private:
    struct Layer;
    CommitGraphFile() = default;
    const Layer* layer_of(std::uint32_t& pos) const;

    std::vector<std::unique_ptr<Layer>> layers_; // base first
    std::uint32_t total_ = 0;
    bool has_generation_data_ = false;
};

// What the history walks need of a commit.
struct CommitFacts {
    std::int64_t time = 0; // committer time
    git_oid tree{};
    std::vector<git_oid> parents;
};

// Commit facts from the commit-graph when it holds the commit, else from the commit object;
// the commits at a shallow clone's boundary have no parents.
class CommitSource {
public:
    explicit CommitSource(git_repository* repo);
    ~CommitSource();
    // A commit that cannot be read is its Git error.
    Result<void> read(const git_oid& id, CommitFacts& out);

private:
    git_repository* repo_;
    ShallowCommits shallow_;
    std::unique_ptr<CommitGraphFile> graph_;
    std::vector<std::uint32_t> scratch_;
};

// The commit-graph of a repository's object folder, or null. A shallow clone has none: as for
// git, a graph written before the history was cut would lead past the boundary.
std::unique_ptr<CommitGraphFile> open_commit_graph(git_repository* repo);

} // namespace orv::git
