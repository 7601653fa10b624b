#include "repo/history_cmds.hpp"

namespace orv::repo {

Result<git::LogSearchResult> repo_log_search_run(std::string_view repo_path, std::string_view query,
                                                 std::string_view mode, std::uint32_t limit,
                                                 std::uint32_t scan_budget) {
    git::LogSearchOptions options;
    options.keep_query_case = true;
    options.ignore_submodules = true;
    options.scan_budget = scan_budget;
    return git::git_log_search(repo_path, query, mode, limit, options);
}

} // namespace orv::repo
