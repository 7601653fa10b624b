#pragma once
// Read-only walks over the history of HEAD for the visualisation views: a three-dimensional
// commit graph, author swimlanes, a time-lapse of the repository's growth and a rebase to-do
// preview. Short ids here have 7 characters; times are author times.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

struct GraphNode {
    std::string oid;
    std::string short_oid;
    std::string message; // summary line
    std::string author;
    std::int64_t when = 0;
    float x = 0, y = 0, z = 0;
    std::uint32_t lane = 0;
};
ORV_RECORD(GraphNode, field("oid", &GraphNode::oid), field("short_oid", &GraphNode::short_oid),
           field("message", &GraphNode::message), field("author", &GraphNode::author), field("when", &GraphNode::when),
           field("x", &GraphNode::x), field("y", &GraphNode::y), field("z", &GraphNode::z),
           field("lane", &GraphNode::lane))

struct GraphEdge {
    std::string from; // child
    std::string to;   // parent
    bool is_merge = false;
};
ORV_RECORD(GraphEdge, field("from", &GraphEdge::from), field("to", &GraphEdge::to),
           field("is_merge", &GraphEdge::is_merge))

struct CommitGraph3d {
    std::vector<GraphNode> nodes;
    std::vector<GraphEdge> edges;
    std::uint32_t lane_count = 0;
    std::vector<std::string> author_lanes;
};
ORV_RECORD(CommitGraph3d, field("nodes", &CommitGraph3d::nodes), field("edges", &CommitGraph3d::edges),
           field("lane_count", &CommitGraph3d::lane_count), field("author_lanes", &CommitGraph3d::author_lanes))

struct SwimlaneCommit {
    std::string oid;
    std::string short_oid;
    std::string author;
    std::int64_t when = 0;
    std::string message;
    std::uint32_t lane = 0;
    bool is_merge = false;
};
ORV_RECORD(SwimlaneCommit, field("oid", &SwimlaneCommit::oid), field("short_oid", &SwimlaneCommit::short_oid),
           field("author", &SwimlaneCommit::author), field("when", &SwimlaneCommit::when),
           field("message", &SwimlaneCommit::message), field("lane", &SwimlaneCommit::lane),
           field("is_merge", &SwimlaneCommit::is_merge))

struct Swimlanes {
    std::vector<std::string> authors;
    std::vector<SwimlaneCommit> commits;
    std::int64_t first_ts = 0;
    std::int64_t last_ts = 0;
};
ORV_RECORD(Swimlanes, field("authors", &Swimlanes::authors), field("commits", &Swimlanes::commits),
           field("first_ts", &Swimlanes::first_ts), field("last_ts", &Swimlanes::last_ts))

struct TimeLapseFrame {
    std::int64_t ts = 0;
    std::string date; // UTC, YYYY-MM-DD
    std::uint32_t commits_to_date = 0;
    std::uint32_t authors_seen = 0;
    std::uint32_t files_in_tree = 0;
};
ORV_RECORD(TimeLapseFrame, field("ts", &TimeLapseFrame::ts), field("date", &TimeLapseFrame::date),
           field("commits_to_date", &TimeLapseFrame::commits_to_date),
           field("authors_seen", &TimeLapseFrame::authors_seen), field("files_in_tree", &TimeLapseFrame::files_in_tree))

struct TimeLapse {
    std::vector<TimeLapseFrame> frames;
    std::int64_t first_commit_ts = 0;
    std::int64_t last_commit_ts = 0;
};
ORV_RECORD(TimeLapse, field("frames", &TimeLapse::frames), field("first_commit_ts", &TimeLapse::first_commit_ts),
           field("last_commit_ts", &TimeLapse::last_commit_ts))

struct RebaseTodoEntry {
    std::string action; // "pick"
    std::string oid;
    std::string short_oid;
    std::string message;
    std::string author;
};
ORV_RECORD(RebaseTodoEntry, field("action", &RebaseTodoEntry::action), field("oid", &RebaseTodoEntry::oid),
           field("short_oid", &RebaseTodoEntry::short_oid), field("message", &RebaseTodoEntry::message),
           field("author", &RebaseTodoEntry::author))

struct RebaseTodo {
    std::string base; // id of the object the base revision resolves to
    std::vector<RebaseTodoEntry> entries;
};
ORV_RECORD(RebaseTodo, field("base", &RebaseTodo::base), field("entries", &RebaseTodo::entries))

Result<CommitGraph3d> git_commit_graph_3d(std::string_view path, std::uint32_t max_commits);

Result<Swimlanes> git_lane_swimlanes(std::string_view path, std::uint32_t max_commits);

Result<TimeLapse> git_time_lapse(std::string_view path, std::uint32_t frame_count);

Result<RebaseTodo> git_rebase_todo(std::string_view path, std::string_view base);

} // namespace orv::git
