#include "support/git_repo.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/process.hpp"

namespace orv::test {

GitResult git_in(const fs::path& cwd, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env) {
    process::Options o;
    o.argv = {"git"};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    o.cwd = cwd;
    o.env_set = {{"GIT_AUTHOR_NAME", "Test Author"},     {"GIT_AUTHOR_EMAIL", "author@example.com"},
                 {"GIT_COMMITTER_NAME", "Test Author"},  {"GIT_COMMITTER_EMAIL", "author@example.com"},
                 {"GIT_CONFIG_NOSYSTEM", "1"},           {"GIT_CONFIG_GLOBAL", "/dev/null"},
                 {"GIT_TERMINAL_PROMPT", "0"}};
    o.env_set.insert(o.env_set.end(), env.begin(), env.end());
    o.timeout = std::chrono::seconds(120);
    auto r = process::run(o);
    if (!r) throw std::runtime_error("git could not start: " + r.error().display());
    return {r->exit_code.value_or(-1), r->out, r->err};
}

TestRepo::TestRepo(bool bare) : dir_("orv-repo") {
    if (bare)
        git({"init", "-q", "--bare", "-b", "main"});
    else
        git({"init", "-q", "-b", "main"});
}

TestRepo::TestRepo(const TestRepo& source, int depth) : dir_("orv-shallow") {
    auto r = git_in(path(), {"clone", "-q", "--depth", std::to_string(depth), "file://" + source.str(), "."});
    if (r.code != 0) ADD_FAILURE() << "shallow clone failed: " << r.err;
}

std::string TestRepo::git(const std::vector<std::string>& args) const {
    auto r = git_in(path(), args);
    if (r.code != 0) {
        std::string cmd;
        for (const auto& a : args) cmd += " " + a;
        ADD_FAILURE() << "git" << cmd << " failed (" << r.code << "): " << r.err;
    }
    return r.out;
}

void TestRepo::write(const std::string& rel, const std::string& content) const { write_file(path() / rel, content); }

void TestRepo::remove(const std::string& rel) const { fs::remove(path() / rel); }

std::string TestRepo::commit(const std::string& message) {
    ++commits_;
    std::string date = std::to_string(1700000000 + commits_) + " +0000";
    git({"add", "-A"});
    // Both dates are fixed so that history order and ids are the same on every run.
    auto r = git_in(path(), {"-c", "core.hooksPath=/dev/null", "commit", "-q", "--allow-empty", "-m", message},
                    {{"GIT_AUTHOR_DATE", date}, {"GIT_COMMITTER_DATE", date}});
    if (r.code != 0) ADD_FAILURE() << "commit failed: " << r.err;
    return head();
}

std::string TestRepo::head() const {
    auto out = git({"rev-parse", "HEAD"});
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

} // namespace orv::test
