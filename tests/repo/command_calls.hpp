#pragma once
// Commands of the table called the way the interface calls them, for the repository tests.

#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {

inline dispatch::Reply call_command(const std::string& name, const Json& payload) {
    static shell::AppHandle app;
    return dispatch::run_command(*dispatch::find_command(name), payload, false, app);
}

// The answer of a command expected to succeed.
inline Json call_ok(const std::string& name, const Json& payload) {
    auto r = call_command(name, payload);
    EXPECT_TRUE(r.ok) << name << ": " << r.value.dump();
    return r.value;
}

// The error text of a command expected to fail.
inline std::string call_err(const std::string& name, const Json& payload) {
    auto r = call_command(name, payload);
    EXPECT_FALSE(r.ok) << name << " succeeded: " << r.value.dump();
    return r.value.is_string() ? r.value.get<std::string>() : r.value.dump();
}

inline std::string without_newline(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

inline bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A temporary home and one repository, with payloads pointed at it.
struct RepoCommandTest : ::testing::Test {
    TempHome home;
    TestRepo repo;

    // `payload` with the repository as its `path`, unless it names a path of its own.
    Json with_path(Json payload) const {
        if (!payload.is_object() || !payload.contains("path")) payload["path"] = repo.str();
        return payload;
    }
    // The full id a revision names in the repository.
    std::string rev(const std::string& spec) const { return without_newline(repo.git({"rev-parse", spec})); }
};

} // namespace orv::test
