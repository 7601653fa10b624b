#include "git/runner.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "core/json.hpp"
#include "core/process.hpp"
#include "git/credential_vault.hpp"
#include "git/credential_helper.hpp"
#include "support/fake_http.hpp"
#include "support/credential_helper.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using Args = std::vector<std::string>;

// The three override arguments git receives for one URL scope.
Args scope_args(const std::string& scope, const std::string& helper) {
    const std::string key = "credential." + scope;
    return {"-c", key + ".helper=", "-c", key + ".helper=" + helper, "-c", key + ".provider=generic"};
}

Args overrides(const std::string& global, const std::vector<std::pair<std::string, std::string>>& scopes,
               const Args& tail) {
    Args out = {"-c", "credential.helper=", "-c", "credential.helper=" + global};
    for (const auto& [scope, helper] : scopes) {
        auto s = scope_args(scope, helper);
        out.insert(out.end(), s.begin(), s.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// An HTTP remote that wants a password for everything.
class AuthWall {
public:
    AuthWall() {
        http_.server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"x\"");
            res.set_content("authentication required\n", "text/plain");
        });
        http_.start();
    }
    std::string url() const { return http_.url("/repo.git"); }
    std::string host() const { return "127.0.0.1:" + std::to_string(http_.port()); }
    std::vector<test::RecordedRequest> requests() const { return http_.requests(); }

private:
    test::FakeHttp http_;
};

TEST(GitRunCli, LocalCommandsRunUnchangedAndReturnEverything) {
    test::TempHome home;
    test::TestRepo repo;
    repo.git({"remote", "add", "origin", "https://forge.example/app.git"});
    repo.write("bin.txt", std::string("ok \xff\xfe end\n"));
    repo.write("big.txt", std::string(1 << 20, 'x'));
    repo.commit("first");
    repo.write("new.txt", "n\n");

    EXPECT_EQ(*git_credential_helper_args(repo.str(), {"status", "--porcelain"}), (Args{"status", "--porcelain"}));
    auto status = git_run_cli(repo.str(), {"status", "--porcelain"});
    ASSERT_TRUE(status) << status.error().display();
    EXPECT_EQ(status->command, "git status --porcelain");
    EXPECT_EQ(status->stdout_text, "?? new.txt\n");
    EXPECT_EQ(status->exit_code, 0);

    // Invalid UTF-8 is replaced; output far past the process runner's default cap is kept whole.
    auto bin = git_run_cli(repo.str(), {"show", "HEAD:bin.txt"});
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->stdout_text, "ok \xEF\xBF\xBD\xEF\xBF\xBD end\n");
    auto big = git_run_cli(repo.str(), {"show", "HEAD:big.txt"});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->stdout_text.size(), std::size_t(1) << 20);

    // git's own failure is a result.
    auto bad = git_run_cli(repo.str(), {"rev-parse", "--verify", "nope"});
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->exit_code, 128);
    EXPECT_EQ(bad->stderr_text, "fatal: Needed a single revision\n");
    EXPECT_EQ(
        json::to_text(git_cli_output_serialize(*bad)),
        R"({"stdout":"","stderr":"fatal: Needed a single revision\n","exit_code":128,"command":"git rev-parse --verify nope"})");
    EXPECT_EQ(json::to_text(git_cli_output_serialize({"", "", std::nullopt, "git x"})),
              R"({"stdout":"","stderr":"","exit_code":null,"command":"git x"})");

    const std::string nowhere = (repo.path() / "missing").string();
    auto io = git_run_cli(nowhere, {"status"});
    ASSERT_FALSE(io);
    EXPECT_EQ(io.error().kind(), AppError::Kind::Io);
    EXPECT_EQ(io.error().display(), "io error: No such file or directory (os error 2)");
}

TEST(GitRunCli, EditorsContinueWithGitsDefaultText) {
    test::TempHome home;
    test::TestRepo repo;
    repo.git({"config", "user.name", "Test Author"});
    repo.git({"config", "user.email", "author@example.com"});
    repo.write("a.txt", "a\n");
    repo.commit("one");
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.write("b.txt", "b\n");
    repo.commit("two");
    repo.git({"checkout", "-q", "main"});
    repo.write("c.txt", "c\n");
    repo.commit("three");

    const std::string editor = git_noop_editor_path();
    EXPECT_TRUE(editor.ends_with("/orvane/noop-editor.sh")) << editor;
    EXPECT_EQ(test::read_file(editor), "#!/bin/sh\nexit 0\n");
    // Only its owner may run or change it.
    struct stat st {};
    ASSERT_EQ(::stat(editor.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Removed while the program runs: written again.
    std::filesystem::remove(editor);
    EXPECT_EQ(git_noop_editor_path(), editor);
    EXPECT_TRUE(std::filesystem::exists(editor));

    auto var = git_run_cli(repo.str(), {"var", "GIT_EDITOR"});
    ASSERT_TRUE(var);
    EXPECT_EQ(var->stdout_text, editor + "\n");

    auto merge = git_run_cli(repo.str(), {"-c", "core.hooksPath=/dev/null", "merge", "--no-ff", "--edit", "feature"});
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->exit_code, 0) << merge->stderr_text;
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Merge branch 'feature'\n");

    auto rebase = git_run_cli(repo.str(), {"rebase", "-i", "HEAD~1"});
    ASSERT_TRUE(rebase);
    EXPECT_EQ(rebase->exit_code, 0) << rebase->stderr_text;
}

TEST(GitRunCli, SmokeCaptureModeTrustsEveryRepository) {
    test::TempHome home;
    test::TestRepo repo;
    process::Options cmd;
    unsetenv("ORV_SMOKE_CAP_DIR");
    git_runner_safe_directory_env(cmd);
    EXPECT_TRUE(cmd.env_set.empty());
    EXPECT_EQ(git_run_cli(repo.str(), {"config", "--get", "safe.directory"})->exit_code, 1);

    setenv("ORV_SMOKE_CAP_DIR", "", 1);
    git_runner_safe_directory_env(cmd);
    auto safe = git_run_cli(repo.str(), {"config", "--get", "safe.directory"});
    unsetenv("ORV_SMOKE_CAP_DIR");
    using Env = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(cmd.env_set,
              (Env{{"GIT_CONFIG_COUNT", "1"}, {"GIT_CONFIG_KEY_0", "safe.directory"}, {"GIT_CONFIG_VALUE_0", "*"}}));
    ASSERT_TRUE(safe);
    EXPECT_EQ(safe->stdout_text, "*\n");
}

TEST(IsHttpRemoteUrl, OnlyAbsoluteHttpUrls) {
    const std::pair<const char*, bool> cases[] = {
        {"https://forge.example/app.git", true},
        {"HTTP://Forge.Example", true},
        {"http://127.0.0.1:8080/x", true},
        {"git@forge.example:app.git", false},
        {"ssh://forge.example/x", false},
        {"file:///srv/app.git", false},
        {"origin", false},
        {"https://", false},
        {"/srv/app.git", false},
        {"--all", false},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(is_http_remote_url(text), want) << text;
}

// A repository whose remotes cover the override rules: origin with a separate push URL, an HTTP
// mirror with a helper of its own (never run here), an SSH remote; a refused store helper
// configured for all, so that the shipped libsecret is forced.
class CredentialArgs : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_file(own_helper(), "#!/bin/sh\nexit 1\n");
        repo.git({"remote", "add", "origin", "https://Forge.Example/team/app.git"});
        repo.git({"config", "remote.origin.pushurl", "https://push.example:8443/team/app.git"});
        repo.git({"remote", "add", "mirror", "http://mirror.example:80/app.git"});
        repo.git({"remote", "add", "sshrem", "git@forge.example:team/app.git"});
        repo.git({"config", "credential.helper", "store"});
        repo.git({"config", "credential.http://mirror.example.helper", own_helper()});
    }
    std::string own_helper() const { return (helper_dir.path() / "git-credential-libsecret").string(); }
    Args args(const Args& a) {
        auto r = git_credential_helper_args(repo.str(), a);
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : Args{};
    }

    test::TempHome home;
    test::TempDir helper_dir;
    test::TestRepo repo;
    const std::string libsecret = test::shipped_credential_helper().string();
};

TEST_F(CredentialArgs, ForcesTheVerifiedHelperPerHttpUrl) {
    const std::string forge = "https://forge.example", push = "https://push.example:8443",
                      mirror = "http://mirror.example";
    struct Case {
        Args in;
        std::string global;
        std::vector<std::pair<std::string, std::string>> scopes; // empty: unchanged
    };
    const Case cases[] = {
        {{"fetch", "origin"}, libsecret, {{forge, libsecret}}},
        {{"fetch"}, libsecret, {{forge, libsecret}}},
        {{"-v", "pull"}, libsecret, {{forge, libsecret}}},
        {{"push", "origin", "main"}, libsecret, {{push, libsecret}}},
        {{"fetch", "mirror"}, own_helper(), {{mirror, own_helper()}}},
        // Sorted by URL text: the mirror's helper becomes the global one.
        {{"push", "--all"}, own_helper(), {{mirror, own_helper()}, {push, libsecret}}},
        {{"remote", "update"}, libsecret, {{forge, libsecret}}},
        {{"lfs", "fetch"}, libsecret, {{forge, libsecret}}},
        {{"lfs", "push", "origin"}, libsecret, {{push, libsecret}}},
        {{"fetch", "https://Other.Example:443/x.git"}, libsecret, {{"https://other.example", libsecret}}},
        {{"clone", "https://forge.example/new.git", "/nonexistent/dest"}, libsecret, {{forge, libsecret}}},
        {{"fetch", "sshrem"}, "", {}},
        {{"fetch", "git@forge.example:team/app.git"}, "", {}},
        {{"fetch", "file:///srv/app.git"}, "", {}},
        {{"fetch", "/"}, "", {}}, // an existing path is a local remote
        {{"ls-remote", "origin"}, "", {}},
        {{"clone", "/srv/app.git", "dest"}, "", {}},
        {{"lfs", "ls-files"}, "", {}},
        {{"status", "--porcelain"}, "", {}},
        {{}, "", {}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& a : c.in)
            label += a + " ";
        EXPECT_EQ(args(c.in), c.scopes.empty() ? c.in : overrides(c.global, c.scopes, c.in)) << label;
    }
}

TEST_F(CredentialArgs, SubmoduleUpdateResolvesTheSelectedSubmodules) {
    repo.write(".gitmodules", "[submodule \"ui\"]\n\tpath = libs/ui\n\turl = https://ui.example/ui.git\n"
                              "[submodule \"core\"]\n\tpath = libs/core\n\turl = https://core.example/core.git\n"
                              "[submodule \"tools\"]\n\tpath = tools\n\turl = git@forge.example:tools.git\n");
    const std::string oid = repo.commit("base");
    for (const char* path : {"libs/ui", "libs/core", "tools"})
        repo.git({"update-index", "--add", "--cacheinfo", "160000," + oid + "," + path});
    repo.commit("submodules");

    const std::string ui = "https://ui.example", core = "https://core.example";
    EXPECT_EQ(args({"submodule", "update", "--", "libs/ui"}),
              overrides(libsecret, {{ui, libsecret}}, {"submodule", "update", "--", "libs/ui"}));
    EXPECT_EQ(args({"submodule", "update", "--init", "--", "core"}),
              overrides(libsecret, {{core, libsecret}}, {"submodule", "update", "--init", "--", "core"}));
    EXPECT_EQ(args({"submodule", "update"}),
              overrides(libsecret, {{core, libsecret}, {ui, libsecret}}, {"submodule", "update"}));
    EXPECT_EQ(args({"submodule", "update", "--", "tools"}), (Args{"submodule", "update", "--", "tools"}));
    // Found from a folder inside the work tree.
    test::write_file(repo.path() / "src" / "x.txt", "x\n");
    auto nested = git_credential_helper_args((repo.path() / "src").string(), {"submodule", "update", "--", "libs/ui"});
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->size(), 4u + 6u + 4u);
}

TEST(GitRunCli, UnverifiableHelperRefusesBeforeGitStarts) {
    test::TempHome home;
    AuthWall remote;
    test::TestRepo repo;
    repo.git({"remote", "add", "origin", remote.url()});
    repo.git({"config", "credential.helper", "/nonexistent/git-credential-libsecret"});

    auto r = git_run_cli(repo.str(), {"fetch", "origin"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), AppError::Kind::Other);
    EXPECT_EQ(r.error().display(),
              "ORV could not locate the encrypted credential backend '/nonexistent/git-credential-libsecret'. " +
                  std::string(kCredentialHint));
    EXPECT_TRUE(remote.requests().empty());
}

TEST(GitRunCli, FetchThatWantsAPasswordFailsInsteadOfPrompting) {
    test::TempHome home;
    AuthWall remote;
    test::TestRepo repo;
    repo.git({"remote", "add", "origin", remote.url()});
    repo.git({"config", "credential.helper", "store"}); // overridden, never asked

    auto r = git_run_cli(repo.str(), {"fetch", "origin"});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->command, "git fetch origin");
    EXPECT_EQ(r->exit_code, 128);
    EXPECT_EQ(r->stderr_text,
              "fatal: could not read Username for 'http://" + remote.host() + "': terminal prompts disabled\n");

    auto requests = remote.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/repo.git/info/refs");
    EXPECT_EQ(requests[0].params.find("service")->second, "git-upload-pack");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "home" / ".git-credentials"));
}

TEST(GitRunCli, GitUsesTheSecretTheVaultStored) {
    test::TempHome home;
    AuthWall remote;
    test::TestRepo repo;
    repo.git({"remote", "add", "origin", remote.url()});
    ASSERT_TRUE(credential_vault_store("http://" + remote.host(), "alice", "pw"));

    auto r = git_run_cli(repo.str(), {"fetch", "origin"});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->exit_code, 128);
    EXPECT_NE(r->stderr_text.find("Authentication failed for 'http://" + remote.host() + "/repo.git/'"),
              std::string::npos)
        << r->stderr_text;

    auto requests = remote.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("Authorization"), "Basic YWxpY2U6cHc="); // alice:pw
    // git rejects the refused secret through the same helper: it is gone from the keyring.
    auto left = git_credential_fill("http://" + remote.host(), "alice");
    ASSERT_TRUE(left) << left.error().display();
    EXPECT_EQ(*left, std::nullopt);
}

} // namespace
} // namespace orv::git
