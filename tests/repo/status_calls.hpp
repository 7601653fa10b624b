#pragma once
// Calling commands through the real command table, for the status, staging, diff, file-browser
// and reveal tests.

#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"
#include "repo/command_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo::status_calls {

inline dispatch::Reply call(const std::string& name, const Json& payload) { return test::call_command(name, payload); }
using test::call_err;
using test::call_ok;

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
