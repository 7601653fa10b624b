#pragma once
// A plain local search for source lines that contain the words of a question: no index and
// no AI service, just the source files of one repository scored line by line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"

namespace orv::git {

struct LiteralHit {
    std::string repo;
    std::string repo_name;
    std::string file;
    std::uint32_t line = 0; // from 1
    std::string preview;
    float score = 0;
};
ORV_RECORD(LiteralHit, field("repo", &LiteralHit::repo), field("repo_name", &LiteralHit::repo_name),
           field("file", &LiteralHit::file), field("line", &LiteralHit::line), field("preview", &LiteralHit::preview),
           field("score", &LiteralHit::score))

// The search words of a question: lower-cased words of three bytes or more, stop words left
// out, each once, at most eight; the whole trimmed, lower-cased question when none remain.
std::vector<std::string> search_terms_from_query(std::string_view question);

// Appends the source and text files under `root` (up to 512 KiB each), depth first, leaving
// out dependency, build and hidden folders.
void source_files_walk(const std::filesystem::path& root, std::vector<std::filesystem::path>& out);

// The best-scoring of the first `limit` lines that contain any term, best first; never fails.
std::vector<LiteralHit> keyword_line_search(const std::filesystem::path& root, std::string_view repo_name,
                                            const std::vector<std::string>& terms, std::size_t limit);

} // namespace orv::git
