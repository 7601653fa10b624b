#pragma once
// Commits at chosen times and by chosen authors, for the feed and report tests.

#include <cstdint>
#include <string>

#include "support/git_repo.hpp"

namespace orv::workspace::test {

inline std::string commit_at(orv::test::TestRepo& repo, std::int64_t secs, const std::string& message,
                             const std::string& name = "Test Author", const std::string& email = "author@example.com") {
    repo.write("file.txt", message + " " + std::to_string(secs));
    repo.git({"add", "-A"});
    const std::string date = std::to_string(secs) + " +0000";
    auto r = orv::test::git_in(
        repo.path(), {"-c", "core.hooksPath=/dev/null", "commit", "-q", "--allow-empty-message", "-m", message},
        {{"GIT_AUTHOR_DATE", date},
         {"GIT_COMMITTER_DATE", date},
         {"GIT_AUTHOR_NAME", name},
         {"GIT_AUTHOR_EMAIL", email}});
    if (r.code != 0) ADD_FAILURE() << "commit failed: " << r.err;
    return repo.head();
}

} // namespace orv::workspace::test
