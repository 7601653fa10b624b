#pragma once
// Calling commands through the command table, and a working repository with a bare "origin",
// for the fetch, push, stash and batch tests.

#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "repo/command_calls.hpp"
#include "shell/app_handle.hpp"
#include "support/git_repo.hpp"

namespace orv::test::remote {

inline dispatch::Reply call(const shell::AppHandle& app, const std::string& name, const Json& payload) {
    return dispatch::run_command(*dispatch::find_command(name), payload, false, app);
}

using test::call_err;
using test::call_ok;
using test::without_newline;

// A repository with one commit on main, pushed to a bare "origin" with main tracking it. The
// identity lives in the repository's configuration, since the program's git runs see no other.
struct WithOrigin {
    TestRepo origin{true};
    TestRepo work;
    std::string base;

    WithOrigin() {
        identity(work);
        work.write("a.txt", "one\n");
        base = work.commit("base");
        work.git({"remote", "add", "origin", "file://" + origin.str()});
        work.git({"push", "-q", "-u", "origin", "main"});
    }

    static void identity(const TestRepo& r) {
        r.git({"config", "user.name", "Test Author"});
        r.git({"config", "user.email", "author@example.com"});
    }

    // A second clone that pushes one more commit to origin's main; its id.
    std::string push_from_elsewhere(const std::string& file = "b.txt") {
        TestRepo other;
        identity(other);
        other.git({"pull", "-q", "file://" + origin.str(), "main"});
        other.write(file, "elsewhere\n");
        auto id = other.commit("from elsewhere");
        other.git({"push", "-q", "file://" + origin.str(), "main"});
        return id;
    }

    std::string origin_main() const { return without_newline(origin.git({"rev-parse", "main"})); }
};

} // namespace orv::test::remote
