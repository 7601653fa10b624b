#pragma once
// Tags: the list with targets, messages, taggers and tip summaries, creating lightweight and
// annotated tags, deleting them. Every call opens its own repository handle and blocks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

struct TagInfo {
    std::string name;       // without refs/tags/
    std::string oid;        // what the reference points at: the tag object of an annotated tag
    std::string target_oid; // what the tag finally names
    bool is_annotated = false;
    std::optional<std::string> message; // trimmed; absent when empty
    std::optional<std::string> tagger_name;
    std::optional<std::string> tagger_email;
    std::optional<std::int64_t> tagger_timestamp;
    std::optional<std::string> last_commit_summary;
};
ORV_RECORD(TagInfo, field("name", &TagInfo::name), field("oid", &TagInfo::oid),
           field("target_oid", &TagInfo::target_oid), field("is_annotated", &TagInfo::is_annotated),
           field("message", &TagInfo::message), field("tagger_name", &TagInfo::tagger_name),
           field("tagger_email", &TagInfo::tagger_email), field("tagger_timestamp", &TagInfo::tagger_timestamp),
           field("last_commit_summary", &TagInfo::last_commit_summary))

// The request body of the bridge's tag-push tool.
struct TagPushBody {
    std::string path;
    std::string remote;
    std::string name;
};
ORV_RECORD(TagPushBody, field("path", &TagPushBody::path), field("remote", &TagPushBody::remote),
           field("name", &TagPushBody::name))

// Newest first by tagger time (the commit's time for tags without a tagger).
Result<std::vector<TagInfo>> git_tags_list(std::string_view path);

// Tags `target` (HEAD when none); annotated tags need a message and the configured identity.
Result<void> git_tag_create(std::string_view path, std::string_view name, const std::optional<std::string>& target,
                            const std::optional<std::string>& message, bool annotated, bool force);

Result<void> git_tag_delete(std::string_view path, std::string_view name);

} // namespace orv::git
