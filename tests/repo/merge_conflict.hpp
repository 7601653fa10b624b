#pragma once
// A merge stopped on conflicts, for the tests of commands that meet one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/git_repo.hpp"

namespace orv::test {

// Commits everything written so far plus `files` as a base, changes each file differently on
// a branch "feature" and on main, and merges feature into main, which stops on every file.
// The id of main's commit before the merge.
inline std::string merge_with_conflicts(TestRepo& repo, const std::vector<std::string>& files) {
    for (const auto& f : files)
        repo.write(f, "base\n");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "feature"});
    for (const auto& f : files)
        repo.write(f, "feature\n");
    repo.commit("feature");
    repo.git({"checkout", "-q", "main"});
    for (const auto& f : files)
        repo.write(f, "main\n");
    const std::string head = repo.commit("main");
    EXPECT_NE(repo.try_git({"merge", "-q", "feature"}).code, 0);
    return head;
}

} // namespace orv::test
