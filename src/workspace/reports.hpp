#pragma once
// The stand-up view and the end-of-day report: the commits of the configured repositories in a
// recent window, grouped by author. Nothing is stored.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "workspace/configured_repos.hpp"

namespace orv::workspace {

struct StandupReq {
    std::uint32_t hours = 0;
    std::optional<std::string> author;
};
ORV_RECORD(StandupReq, field("hours", &StandupReq::hours).defaulted(),
           field("author", &StandupReq::author).defaulted());

struct StandupCommit {
    std::string repo;
    std::string repo_path;
    std::string oid;
    std::string short_oid;
    std::string summary;
    std::int64_t timestamp = 0;
    std::string author_name;
    std::string author_email;
};
ORV_RECORD(StandupCommit, field("repo", &StandupCommit::repo), field("repo_path", &StandupCommit::repo_path),
           field("oid", &StandupCommit::oid), field("short_oid", &StandupCommit::short_oid),
           field("summary", &StandupCommit::summary), field("timestamp", &StandupCommit::timestamp),
           field("author_name", &StandupCommit::author_name), field("author_email", &StandupCommit::author_email));

struct StandupView {
    std::int64_t since_ts = 0;
    std::map<std::string, std::vector<StandupCommit>> buckets; // by "name <email>" (or the name)
};
ORV_RECORD(StandupView, field("since_ts", &StandupView::since_ts), field("buckets", &StandupView::buckets));

struct EndOfDayReport {
    std::int64_t generated_ts = 0;
    std::int64_t since_ts = 0;
    std::string markdown;
    std::uint64_t commit_count = 0;
    std::uint64_t repo_count = 0;
};
ORV_RECORD(EndOfDayReport, field("generated_ts", &EndOfDayReport::generated_ts),
           field("since_ts", &EndOfDayReport::since_ts), field("markdown", &EndOfDayReport::markdown),
           field("commit_count", &EndOfDayReport::commit_count), field("repo_count", &EndOfDayReport::repo_count));

// The window is `hours` (0: 24, at most 336) ending now; `author` keeps the commits whose
// e-mail address or name holds it, in any letter case. Fails only when the configuration
// cannot be loaded.
Result<StandupView> eod_report_collect(std::uint32_t hours, const std::optional<std::string>& author);
Result<EndOfDayReport> eod_report_build(std::uint32_t hours, const std::optional<std::string>& author);

// The same over the given repositories and clock.
StandupView standup_gather(std::int64_t now, std::uint32_t hours, const std::optional<std::string>& author,
                           const std::vector<ConfiguredRepo>& repos);
// The Markdown report of a view; `generated_ts` is left for the caller.
EndOfDayReport eod_report_render(const StandupView& view);

} // namespace orv::workspace
