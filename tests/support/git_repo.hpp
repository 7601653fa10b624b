#pragma once
// Real repositories for tests: made in a temporary folder with the git command line, with a
// fixed identity and no user or system configuration.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace orv::test {

struct GitResult {
    int code;
    std::string out, err;
};

// Runs git with the test identity in `cwd`; throws when git cannot be started.
GitResult git_in(const fs::path& cwd, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {});

class TestRepo {
public:
    // `git init -b main` in a fresh temporary folder (bare when asked).
    explicit TestRepo(bool bare = false);
    // A shallow clone of `source`: the newest `depth` commits of its current branch, fetched
    // through file:// so that git really cuts the history and lists the boundary in `shallow`.
    TestRepo(const TestRepo& source, int depth);
    const fs::path& path() const { return dir_.path(); }
    std::string str() const { return dir_.path().string(); }

    // Runs git here and fails the test when it exits non-zero; the standard output.
    std::string git(const std::vector<std::string>& args) const;
    GitResult try_git(const std::vector<std::string>& args) const { return git_in(path(), args); }

    void write(const std::string& rel, const std::string& content) const;
    void remove(const std::string& rel) const;
    // Stages everything and commits; the new commit's id. Dates advance one second a commit.
    std::string commit(const std::string& message);
    std::string head() const;

private:
    TempDir dir_;
    int commits_ = 0;
};

} // namespace orv::test
