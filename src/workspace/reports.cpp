#include "workspace/reports.hpp"

#include <algorithm>
#include <set>

#include "core/dates.hpp"
#include "core/text.hpp"
#include "git/head_log.hpp"
#include "workspace/store.hpp"

namespace orv::workspace {
namespace {

std::string author_key(const StandupCommit& c) {
    return c.author_email.empty() ? c.author_name : c.author_name + " <" + c.author_email + ">";
}

} // namespace

StandupView standup_gather(std::int64_t now, std::uint32_t hours, const std::optional<std::string>& author,
                           const std::vector<ConfiguredRepo>& repos) {
    const std::int64_t window_hours = hours == 0 ? 24 : std::min<std::uint32_t>(hours, 336);
    StandupView view;
    view.since_ts = now - window_hours * 3'600'000;
    const std::int64_t cutoff_secs = view.since_ts / 1000;
    const std::optional<std::string> filter =
        author ? std::optional<std::string>(text::to_lower_unicode(*author)) : std::nullopt;

    for (const auto& repo : repos)
        git::git_walk_head_commits(repo.path, 0, [&](const git::HeadCommit& h) {
            if (h.time < cutoff_secs) return false;
            StandupCommit c{repo.name,
                            repo.path,
                            h.oid,
                            h.oid.substr(0, 7),
                            h.summary,
                            h.time,
                            h.author_name.value_or(""),
                            h.author_email.value_or("")};
            if (filter && text::to_lower_unicode(c.author_email).find(*filter) == std::string::npos &&
                text::to_lower_unicode(c.author_name).find(*filter) == std::string::npos)
                return true;
            view.buckets[author_key(c)].push_back(std::move(c));
            return true;
        });
    return view;
}

EndOfDayReport eod_report_render(const StandupView& view) {
    EndOfDayReport report;
    report.since_ts = view.since_ts;
    std::vector<std::string> lines{"# End-of-day report", ""};
    std::set<std::string> repo_paths;
    for (const auto& [key, commits] : view.buckets) {
        const auto n = commits.size();
        lines.push_back("## " + key + " (" + std::to_string(n) + (n == 1 ? " commit)" : " commits)"));
        for (const auto& c : commits) {
            lines.push_back("- [" + c.repo + "] " + c.short_oid + " " + c.summary);
            ++report.commit_count;
            repo_paths.insert(c.repo_path);
        }
        lines.emplace_back();
    }
    if (report.commit_count == 0) lines.emplace_back("_No commits in window._");
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) report.markdown += '\n';
        report.markdown += lines[k];
    }
    report.repo_count = repo_paths.size();
    return report;
}

Result<StandupView> eod_report_collect(std::uint32_t hours, const std::optional<std::string>& author) {
    const std::int64_t now = dates::unix_ms_now();
    auto repos = ORV_TRY(configured_repos());
    return standup_gather(now, hours, author, repos);
}

Result<EndOfDayReport> eod_report_build(std::uint32_t hours, const std::optional<std::string>& author) {
    auto view = ORV_TRY(eod_report_collect(hours, author));
    auto report = eod_report_render(view);
    report.generated_ts = dates::unix_ms_now();
    return report;
}

} // namespace orv::workspace
