#include "repo/blame_cmds.hpp"

#include <algorithm>

namespace orv::repo {

Result<std::vector<git::BlameLine>> git_file_blame_lines(std::string_view repo_path, std::string_view file,
                                                         const std::optional<std::string>& revspec) {
    // Paths typed on the other platform use "\"; trees only know "/".
    std::string path(file);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::optional<std::string_view> rev;
    if (revspec) rev = *revspec;
    return git::git_blame_file(repo_path, path, rev);
}

} // namespace orv::repo
