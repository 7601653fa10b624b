// Submodules through the command table: a real submodule cloned from a bare repository over
// file://, its status words through its life, its tracked branch, and the refusals.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "repo/command_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {


struct Submodules : RepoCommandTest {
    TestRepo lib;
    TestRepo origin{true};
    TestRepo& super = repo; // the superproject
    std::string url, lib_head;

    Submodules() {
        // Git refuses local transports for submodules unless told otherwise; this is the
        // test user's own setting, not something the program does.
        write_file(home.path() / "home" / ".gitconfig",
                   "[protocol \"file\"]\n\tallow = always\n[user]\n\tname = Test Author\n\temail = a@example.com\n");
        lib.write("lib.txt", "lib\n");
        lib_head = lib.commit("lib");
        lib.git({"push", "-q", origin.str(), "main"});
        url = "file://" + origin.str();
        super.write("top.txt", "top\n");
        super.commit("top");
    }

    // The repository's folder unless the payload names another one.
    Json at(Json p) const { return p.contains("path") ? p : with_path(std::move(p)); }
    Json ok(const std::string& name, Json payload) { return call_ok(name, at(std::move(payload))); }
    std::string err(const std::string& name, Json payload) { return call_err(name, at(std::move(payload))); }
    Json run_ok(const std::string& name, const Json& payload, const std::string& command) {
        auto out = ok(name, payload);
        EXPECT_EQ(out["command"], command);
        EXPECT_EQ(out["exit_code"], 0) << out.dump();
        return out;
    }
    std::string status() { return ok("submodules_list", Json::object())[0]["status"].get<std::string>(); }
};

TEST_F(Submodules, ASubmoduleThroughItsLife) {
    EXPECT_EQ(json::to_text(ok("submodules_list", Json::object())), "[]");

    run_ok("submodule_add", {{"url", url}, {"targetPath", "libs/lib"}, {"branch", " "}},
           "git submodule add -- " + url + " libs/lib");
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    EXPECT_EQ(json::to_text(ok("submodules_list", Json::object())),
              R"([{"name":"libs/lib","path":"libs/lib","url":)" + q(url) +
                  R"(,"branch":null,"head_oid":null,"index_oid":)" + q(lib_head) + R"(,"working_oid":)" + q(lib_head) +
                  R"(,"initialized":true,"has_workdir":true,"status":"needs_update"}])");
    super.commit("add lib");
    EXPECT_EQ(status(), "unchanged");
    EXPECT_EQ(ok("submodules_list", Json::object())[0]["head_oid"], lib_head);

    write_file(super.path() / "libs/lib/new.txt", "new\n");
    EXPECT_EQ(status(), "untracked");
    write_file(super.path() / "libs/lib/lib.txt", "edited\n");
    EXPECT_EQ(status(), "modified");

    auto refused = ok("submodule_deinit", {{"name", "libs/lib"}, {"force", false}});
    EXPECT_EQ(refused["command"], "git submodule deinit -- libs/lib");
    EXPECT_NE(refused["exit_code"], 0) << "local changes keep a plain deinit from running";
    run_ok("submodule_deinit", {{"name", "libs/lib"}, {"force", true}}, "git submodule deinit --force -- libs/lib");
    auto gone = ok("submodules_list", Json::object())[0];
    EXPECT_EQ(gone["has_workdir"], false);
    EXPECT_EQ(gone["status"], "needs_init");

    run_ok("submodule_update", {{"name", ""}, {"init", true}, {"recursive", true}},
           "git submodule update --init --recursive");
    EXPECT_EQ(status(), "unchanged");
    EXPECT_EQ(read_file(super.path() / "libs/lib/lib.txt"), "lib\n");
    run_ok("submodule_sync", {{"name", "libs/lib"}}, "git submodule sync --recursive -- libs/lib");
    run_ok("submodule_update", {{"name", "libs/lib"}, {"init", false}, {"recursive", false}},
           "git submodule update -- libs/lib");
}

TEST_F(Submodules, TrackedBranchIsSetAndRemovedInTheRepositoryConfig) {
    run_ok("submodule_add", {{"url", url}, {"targetPath", "lib"}, {"branch", "main"}},
           "git submodule add -b main -- " + url + " lib");
    EXPECT_EQ(ok("submodules_list", Json::object())[0]["branch"], "main");

    // The listing reads the branch libgit2 takes from .gitmodules; the setting lives beside it.
    EXPECT_TRUE(ok("submodule_set_branch", {{"name", "lib"}, {"branch", "stable"}}).is_null());
    EXPECT_EQ(super.git({"config", "--local", "submodule.lib.branch"}), "stable\n");
    for (const char* blank : {"  ", ""}) {
        EXPECT_TRUE(ok("submodule_set_branch", {{"name", "lib"}, {"branch", blank}}).is_null());
        EXPECT_NE(super.try_git({"config", "--local", "submodule.lib.branch"}).code, 0);
    }
    EXPECT_EQ(read_file(super.path() / ".gitmodules").find("stable"), std::string::npos);
}

TEST_F(Submodules, DeclaredButNeverClonedNeedsInit) {
    write_file(super.path() / ".gitmodules", "[submodule \"ghost\"]\n\tpath = ghost\n\turl = " + url + "\n");
    EXPECT_EQ(json::to_text(ok("submodules_list", Json::object())),
              R"([{"name":"ghost","path":"ghost","url":")" + url +
                  R"(","branch":null,"head_oid":null,"index_oid":null,"working_oid":null,"initialized":false,)"
                  R"("has_workdir":false,"status":"needs_init"}])");
}

TEST_F(Submodules, RefusalsAndFailedRuns) {
    const std::string gitmodules = super.path() / ".gitmodules";
    EXPECT_EQ(err("submodule_add", {{"url", " "}, {"targetPath", ""}}), "invalid argument: submodule URL is empty");
    EXPECT_EQ(err("submodule_add", {{"url", url}, {"targetPath", "\t"}}),
              "invalid argument: submodule target path is empty");
    EXPECT_EQ(err("submodule_deinit", {{"name", " "}, {"force", true}}), "invalid argument: submodule name is empty");
    EXPECT_FALSE(fs::exists(gitmodules));

    TempDir no_repo;
    const std::string nowhere = no_repo.path().string();
    EXPECT_EQ(err("submodule_set_branch", {{"path", nowhere}, {"name", " "}, {"branch", "x"}}),
              "invalid argument: submodule name is empty");
    EXPECT_EQ(err("submodule_set_branch", {{"path", nowhere}, {"name", "lib"}, {"branch", "x"}}),
              "repo not found at " + nowhere);
    EXPECT_EQ(err("submodules_list", {{"path", nowhere}}), "repo not found at " + nowhere);
    EXPECT_EQ(err("submodule_update", {{"path", nowhere + "/missing"}, {"name", ""}, {"init", true}, {"recursive", false}})
                  .rfind("io error: ", 0),
              0u);
    EXPECT_EQ(call_command("submodule_update", {{"path", super.str()}, {"name", ""}, {"init", "yes"}}).value,
              "invalid args `init` for command `submodule_update`: invalid type: string \"yes\", expected a boolean");

    auto unreachable = ok("submodule_add", {{"url", "file://" + nowhere + "/none"}, {"targetPath", "x"}});
    EXPECT_NE(unreachable["exit_code"], 0);
    EXPECT_FALSE(unreachable["stderr"].get<std::string>().empty());
}

} // namespace
} // namespace orv::test
