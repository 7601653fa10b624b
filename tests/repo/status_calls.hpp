#pragma once
// Calling commands through the real command table, for the status, staging, diff, file-browser
// and reveal tests.

#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "shell/app_handle.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo::status_calls {

inline dispatch::Reply call(const std::string& name, const Json& payload) {
    static shell::AppHandle app;
    return dispatch::run_command(*dispatch::find_command(name), payload, false, app);
}

// The answer of a command that must succeed.
inline Json call_ok(const std::string& name, const Json& payload) {
    auto r = call(name, payload);
    EXPECT_TRUE(r.ok) << name << ": " << r.value.dump();
    return r.value;
}

// The error text of a command that must fail.
inline std::string call_err(const std::string& name, const Json& payload) {
    auto r = call(name, payload);
    EXPECT_FALSE(r.ok) << name << " succeeded: " << r.value.dump();
    return r.value.is_string() ? r.value.get<std::string>() : r.value.dump();
}

// A repository under a private home; `ok` and `err` give the payload its path.
struct RepoFixture : ::testing::Test {
    test::TempHome home;
    test::TestRepo repo;

    Json ok(const std::string& name, Json payload) {
        payload["path"] = repo.str();
        return call_ok(name, payload);
    }
    std::string err(const std::string& name, Json payload) {
        payload["path"] = repo.str();
        return call_err(name, payload);
    }
};

} // namespace orv::repo::status_calls
