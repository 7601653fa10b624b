#pragma once
// The records the whole git layer shares: one changed path and one commit.

#include <cstdint>
#include <string>
#include <vector>

#include "core/codec.hpp"

namespace orv::git {

// One changed path of a repository's status (also the changed files of a stash).
struct StatusEntry {
    std::string path;        // repository-relative, forward slashes
    std::string status_code; // two characters: HEAD->index, index->working tree
    bool staged = false;
    bool unstaged = false;
    bool is_new = false;
    bool is_deleted = false;
    bool is_renamed = false;
    bool is_conflicted = false;
};
ORV_RECORD(StatusEntry, field("path", &StatusEntry::path), field("status_code", &StatusEntry::status_code),
           field("staged", &StatusEntry::staged), field("unstaged", &StatusEntry::unstaged),
           field("is_new", &StatusEntry::is_new), field("is_deleted", &StatusEntry::is_deleted),
           field("is_renamed", &StatusEntry::is_renamed), field("is_conflicted", &StatusEntry::is_conflicted))

// One commit as history, summaries and searches show it.
struct LogEntry {
    std::string oid;       // 40 lower-case hexadecimal digits
    std::string short_oid; // its first 8 characters
    std::string summary;
    std::string author_name;
    std::string author_email;
    std::int64_t timestamp = 0; // committer time, seconds since the Unix epoch
    std::vector<std::string> parents;
};
ORV_RECORD(LogEntry, field("oid", &LogEntry::oid), field("short_oid", &LogEntry::short_oid),
           field("summary", &LogEntry::summary), field("author_name", &LogEntry::author_name),
           field("author_email", &LogEntry::author_email), field("timestamp", &LogEntry::timestamp),
           field("parents", &LogEntry::parents))

// What a commit's texts that are not valid UTF-8 become: empty, or the text with each bad
// sequence replaced (a name or summary in another encoding then still shows mostly right).
enum class InvalidText { Empty, Replaced };

} // namespace orv::git
