#include "repo/configured_paths.hpp"

#include "workspace/configured_repos.hpp"

namespace orv::repo {

Result<std::vector<config::GitCredentialEntry>> credential_usernames_list() {
    return config::git_credential_usernames_list();
}

Result<std::vector<std::string>> configured_repo_paths() {
    auto repos = ORV_TRY(workspace::configured_repos());
    std::vector<std::string> out;
    out.reserve(repos.size());
    for (auto& r : repos)
        out.push_back(std::move(r.path));
    return out;
}

} // namespace orv::repo
