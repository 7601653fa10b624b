#pragma once
// A temporary home with the process-wide workspace and streak stores forgotten around each
// test, and commands run through the dispatcher's table.

#include <string>

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"
#include "workspace/store.hpp"
#include "workspace/streak.hpp"

namespace orv::workspace::test {

using orv::test::read_file;
using orv::test::TempHome;
using orv::test::write_file;
namespace fs = std::filesystem;

struct WorkspaceFixture : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "workspace.json";
    shell::AppHandle app;

    void SetUp() override {
        workspace_store().reset();
        streak_store().reset();
    }
    void TearDown() override {
        workspace_store().reset();
        streak_store().reset();
    }

    // The command's answer: its JSON value, or its error text as a JSON string with ok false.
    dispatch::Reply call(const std::string& name, const Json& payload = Json::object()) {
        const auto* entry = dispatch::find_command(name);
        EXPECT_NE(entry, nullptr) << name;
        if (!entry) return {false, Json("no such command")};
        return dispatch::run_command(*entry, payload, false, app);
    }
    // The value of a command that must succeed.
    Json ok(const std::string& name, const Json& payload = Json::object()) {
        auto r = call(name, payload);
        EXPECT_TRUE(r.ok) << name << " " << payload.dump() << " -> " << r.value.dump();
        return r.value;
    }
    // The error text of a command that must fail.
    std::string err(const std::string& name, const Json& payload = Json::object()) {
        auto r = call(name, payload);
        EXPECT_FALSE(r.ok) << name << " " << payload.dump() << " -> " << r.value.dump();
        return r.value.is_string() ? r.value.get<std::string>() : r.value.dump();
    }
    Json file_json() const { return Json::parse(read_file(file)); }
    // Makes the next save fail: the store's lock file cannot be opened.
    void block_saves() const {
        fs::remove(file.string() + ".lock");
        fs::create_directories(file.string() + ".lock");
    }
    void unblock_saves() const { fs::remove_all(file.string() + ".lock"); }
};

} // namespace orv::workspace::test
