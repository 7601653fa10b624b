#include "git/status.hpp"

#include <algorithm>

#include "core/dates.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/path_name.hpp"
#include "git/status_scan.hpp"

ORV_LOG_TARGET("orvane_lib::git::status")

namespace orv::git {
namespace {

constexpr unsigned int kIndexBits = GIT_STATUS_INDEX_NEW | GIT_STATUS_INDEX_MODIFIED | GIT_STATUS_INDEX_DELETED |
                                    GIT_STATUS_INDEX_RENAMED | GIT_STATUS_INDEX_TYPECHANGE;
constexpr unsigned int kWorkdirChangeBits =
    GIT_STATUS_WT_MODIFIED | GIT_STATUS_WT_DELETED | GIT_STATUS_WT_TYPECHANGE | GIT_STATUS_WT_RENAMED;

// The first flag of the list that is set decides the character.
char code_char(unsigned int s, std::initializer_list<std::pair<unsigned int, char>> tests) {
    for (auto [flag, c] : tests)
        if (s & flag) return c;
    return ' ';
}

std::string_view file_stem(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

} // namespace

StatusEntry status_entry_from_flags(unsigned int s) {
    StatusEntry e;
    e.status_code = {code_char(s, {{GIT_STATUS_INDEX_NEW, 'A'},
                                   {GIT_STATUS_INDEX_MODIFIED, 'M'},
                                   {GIT_STATUS_INDEX_DELETED, 'D'},
                                   {GIT_STATUS_INDEX_RENAMED, 'R'},
                                   {GIT_STATUS_INDEX_TYPECHANGE, 'T'}}),
                     code_char(s, {{GIT_STATUS_WT_NEW, '?'},
                                   {GIT_STATUS_WT_MODIFIED, 'M'},
                                   {GIT_STATUS_WT_DELETED, 'D'},
                                   {GIT_STATUS_WT_RENAMED, 'R'},
                                   {GIT_STATUS_WT_TYPECHANGE, 'T'}})};
    e.staged = (s & kIndexBits) != 0;
    e.unstaged = (s & kWorkdirChangeBits) != 0;
    e.is_new = (s & (GIT_STATUS_INDEX_NEW | GIT_STATUS_WT_NEW)) != 0;
    e.is_deleted = (s & (GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_DELETED)) != 0;
    e.is_renamed = (s & (GIT_STATUS_INDEX_RENAMED | GIT_STATUS_WT_RENAMED)) != 0;
    e.is_conflicted = (s & GIT_STATUS_CONFLICTED) != 0;
    return e;
}

Result<StatusSummary> git_status_entries(std::string_view repo_path) { return git_status_entries(repo_path, {}); }

Result<StatusSummary> git_status_entries(std::string_view repo_path, const StatusScanTuning& tuning) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    auto raw = ORV_TRY(read_status(repo.get(), kWorkingTreeStatusFlags, tuning));
    StatusSummary out;
    for (auto& r : raw) {
        StatusEntry e = status_entry_from_flags(r.status);
        if (text::is_valid_utf8(r.path)) e.path = std::move(r.path);
        if (e.is_conflicted) {
            out.conflicted.push_back(std::move(e));
        } else if (r.status & GIT_STATUS_WT_NEW) {
            out.untracked.push_back(std::move(e));
        } else {
            // A path staged and changed again is listed twice, with the same fields.
            if (e.staged) out.staged.push_back(e);
            if (e.unstaged) out.unstaged.push_back(std::move(e));
        }
    }
    return out;
}

std::vector<std::string> stash_name_suggestions(std::string_view repo_path) {
    auto status = git_status_entries(repo_path);
    std::vector<std::string> names;
    if (!status) lg().debug("stash names without status: {}", status.error().display());
    if (status) {
        for (const auto* list : {&status->staged, &status->unstaged, &status->untracked})
            for (const auto& e : *list) {
                auto name = path_file_name(e.path);
                names.emplace_back(name ? file_stem(*name) : std::string_view(e.path));
            }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.size() > 3) names.resize(3);
    const std::string date = dates::iso_day(std::chrono::system_clock::now());
    std::vector<std::string> out;
    if (!names.empty()) {
        std::string joined = text::join(names, "-");
        out.push_back("wip-" + joined);
        out.push_back(date + "-" + joined);
    }
    out.push_back("wip-" + date);
    out.push_back("checkpoint");
    return out;
}

} // namespace orv::git
