#include "git/remotes.hpp"

#include <gtest/gtest.h>

#include "core/json.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

TEST(GitOriginUrl, SwitchesOriginAmongSeveralRemotesAsGitSeesIt) {
    test::TempHome home;
    test::TestRepo repo;
    test::TestRepo other;
    repo.git({"remote", "add", "origin", "https://Forge.Example/team/app.git"});
    repo.git({"remote", "add", "mirror", "git@forge.example:team/app.git"});
    repo.git({"remote", "add", "local", other.str()});

    auto url = git_origin_url(repo.str());
    ASSERT_TRUE(url) << url.error().display();
    EXPECT_EQ(*url, trimmed(repo.git({"remote", "get-url", "origin"})));

    struct Step {
        const char* new_url;
        const char* scheme;
    };
    const Step steps[] = {
        {"git@forge.example:team/app.git", "ssh"},
        {"http://plain.example/app.git", "https"},
        {"ssh://git@forge.example:2222/team/app.git", "ssh"},
        {"--odd-but-literal", "unknown"},
        {"https://Forge.Example/team/app.git", "https"},
    };
    std::string previous = *url;
    for (const auto& s : steps) {
        auto change = git_set_origin_url(repo.str(), s.new_url);
        ASSERT_TRUE(change) << change.error().display();
        EXPECT_EQ(change->previous_url, previous);
        EXPECT_EQ(change->new_url, s.new_url);
        EXPECT_EQ(change->scheme, s.scheme);
        previous = s.new_url;
        // Only origin moved; git's own view agrees for fetch and push.
        EXPECT_EQ(repo.git({"remote", "-v"}), "local\t" + other.str() + " (fetch)\nlocal\t" + other.str() +
                                                  " (push)\nmirror\tgit@forge.example:team/app.git (fetch)\n"
                                                  "mirror\tgit@forge.example:team/app.git (push)\norigin\t" +
                                                  s.new_url + " (fetch)\norigin\t" + s.new_url + " (push)\n");
    }

    auto json = json::to_text(w4d_remote_url_apply_to_json({"a", "b", "ssh"}));
    EXPECT_EQ(json, R"({"previous_url":"a","new_url":"b","scheme":"ssh"})");
}

TEST(GitOriginUrl, MissingOriginOrUrlAndFailuresOfGit) {
    test::TempHome home;
    test::TestRepo repo;
    repo.git({"remote", "add", "upstream", "https://forge.example/up.git"});
    repo.git({"remote", "add", "fork", "https://forge.example/fork.git"});

    auto none = git_origin_url(repo.str());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().display(), "invalid argument: repo has no 'origin' remote");
    auto no_switch = git_set_origin_url(repo.str(), "https://x.example/y.git");
    ASSERT_FALSE(no_switch);
    EXPECT_EQ(no_switch.error().display(), "invalid argument: repo has no 'origin' remote");

    repo.git({"config", "remote.origin.pushurl", "https://forge.example/push.git"});
    auto push_only = git_origin_url(repo.str());
    ASSERT_FALSE(push_only);
    EXPECT_EQ(push_only.error().display(), "invalid argument: origin remote has no URL");

    repo.git({"config", "remote.origin.url", "https://forge.example/app.git"});
    // Another git process holds the configuration.
    test::write_file(repo.path() / ".git" / "config.lock", "");
    auto locked = git_set_origin_url(repo.str(), "git@forge.example:app.git");
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().kind(), AppError::Kind::Other);
    EXPECT_EQ(locked.error().display(),
              "git remote set-url failed: error: could not lock config file .git/config: File exists\n"
              "fatal: could not set 'remote.origin.url' to 'git@forge.example:app.git'\n");

    const std::string nowhere = (repo.path() / "not-a-repo").string();
    auto missing = git_set_origin_url(nowhere, "https://x.example/y.git");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "repo not found at " + nowhere);
}

TEST(GitRemoteUrlScheme, ClassifiesByPrefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"git@h:team/app.git", "ssh"}, {"  ssh://h/x  ", "ssh"},
        {"https://h/x", "https"},      {"http://h/x", "https"},
        {"HTTPS://h/x", "unknown"},    {"file:///srv/app.git", "unknown"},
        {"/srv/app.git", "unknown"},   {"", "unknown"},
    };
    for (const auto& [url, scheme] : cases)
        EXPECT_EQ(git_remote_url_scheme(url), scheme) << url;
}

TEST(RemoteUrlHost, FindsTheHostOfEveryRemoteForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"git@Forge.Example:team/app.git", "Forge.Example"},
        {"ssh://H.example/x", "H.example"},
        {"ssh://git@git@h.example:22/x", "h.example"},
        {"ssh://git@h.example:2222/team/app.git", "h.example"},
        {"ssh://h.example", "h.example"},
        {"https://user@H.Example:8443/x", "h.example"},
        {"http://[::1]:8080/x", "[::1]"},
        {"git@h.example/team", "unknown"},
        {"C:/repos/app", "unknown"},
        {"/srv/git/app.git", "unknown"},
        {"file:///srv/git/app.git", "unknown"},
        {"", "unknown"},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(remote_url_host(url), host) << url;
}

TEST(GitEditorBranchOrigin, BranchUpstreamCountsAndOrigin) {
    test::TempHome home;
    test::TestRepo server(true);
    test::TestRepo seed;
    seed.write("a.txt", "a\n");
    seed.commit("one");
    seed.git({"push", "-q", server.str(), "main"});

    test::TempDir work;
    const auto clone = work / "clone";
    test::git_in(work.path(), {"clone", "-q", server.str(), clone.string()});
    test::write_file(clone / "b.txt", "b\n");
    test::git_in(clone, {"add", "b.txt"});
    test::git_in(clone, {"commit", "-q", "-m", "local"});
    seed.write("c.txt", "c\n");
    seed.commit("remote one");
    seed.write("d.txt", "d\n");
    seed.commit("remote two");
    seed.git({"push", "-q", server.str(), "main"});
    test::git_in(clone, {"fetch", "-q"});

    auto r = git_editor_branch_origin(clone.string());
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->branch.branch, std::optional<std::string>("main"));
    EXPECT_EQ(r->branch.upstream, std::optional<std::string>("origin/main"));
    auto counts = test::git_in(clone, {"rev-list", "--left-right", "--count", "HEAD...@{u}"}).out;
    EXPECT_EQ(std::to_string(r->branch.ahead) + "\t" + std::to_string(r->branch.behind) + "\n", counts);
    EXPECT_EQ(r->branch.ahead, 1u);
    EXPECT_EQ(r->origin_url, std::optional<std::string>(server.str()));

    // Detached: HEAD's own name and no upstream.
    test::git_in(clone, {"checkout", "-q", "--detach"});
    r = git_editor_branch_origin(clone.string());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->branch.branch, std::optional<std::string>("HEAD"));
    EXPECT_EQ(r->branch.upstream, std::nullopt);
    EXPECT_EQ(r->branch.ahead + r->branch.behind, 0u);

    // Unborn branch, remotes without origin: nothing, and no error.
    test::TestRepo fresh;
    fresh.git({"remote", "add", "upstream", "https://forge.example/up.git"});
    r = git_editor_branch_origin(fresh.str());
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->branch.branch, std::nullopt);
    EXPECT_EQ(r->origin_url, std::nullopt);

    auto missing = git_editor_branch_origin((work / "nothing").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::Git);
}

} // namespace
} // namespace orv::git
