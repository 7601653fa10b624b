// The tag commands through the command table: the local list, creation and deletion, and
// publishing and deleting tags on a bare repository as the remote.
#include <gtest/gtest.h>

#include "repo/tag_cmds.hpp"
#include "command_calls.hpp"

namespace orv::test {
namespace {

struct RepoTags : RepoCommandTest {
    std::string c1, c2;
    void SetUp() override {
        repo.git({"config", "user.name", "Tagger"});
        repo.git({"config", "user.email", "tagger@example.com"});
        repo.write("f.txt", "1");
        c1 = repo.commit("c1");
        repo.write("f.txt", "2");
        c2 = repo.commit("c2");
    }
    Json create(const std::string& name, Json extra = Json::object()) {
        Json p = with_path({{"name", name}, {"annotated", false}, {"force", false}});
        p.update(extra);
        return p;
    }
    std::string tags() { return repo.git({"tag", "--list"}); }
};

TEST_F(RepoTags, ListsLightweightAnnotatedAndNonCommitTagsNewestFirst) {
    EXPECT_EQ(call_ok("repo_tags_list", with_path({})), Json::array());
    EXPECT_TRUE(call_ok("repo_tag_create", create("light")).is_null());
    EXPECT_TRUE(call_ok("repo_tag_create", create("rel", {{"oidOrRevspec", "HEAD~1"},
                                                          {"message", "  release notes \n\n"},
                                                          {"annotated", true}}))
                    .is_null());
    repo.git({"tag", "tree-tag", "HEAD^{tree}"});

    Json list = call_ok("repo_tags_list", with_path({}));
    ASSERT_EQ(list.size(), 3u);
    // The annotated tag carries the tagger's time of now, newer than the fixed commit times.
    EXPECT_EQ(list[0].at("name"), "rel");
    EXPECT_EQ(list[0].at("is_annotated"), true);
    EXPECT_EQ(list[0].at("oid"), rev("refs/tags/rel"));
    EXPECT_NE(list[0].at("oid"), c1);
    EXPECT_EQ(list[0].at("target_oid"), c1);
    EXPECT_EQ(list[0].at("message"), "release notes");
    EXPECT_EQ(list[0].at("tagger_name"), "Tagger");
    EXPECT_EQ(list[0].at("tagger_email"), "tagger@example.com");
    EXPECT_EQ(list[0].at("last_commit_summary"), "c1");
    EXPECT_EQ(json::to_text(list[1]),
              R"({"name":"light","oid":")" + c2 + R"(","target_oid":")" + c2 +
                  R"(","is_annotated":false,"message":null,"tagger_name":"Test Author",)"
                  R"("tagger_email":"author@example.com","tagger_timestamp":1700000002,"last_commit_summary":"c2"})");
    EXPECT_EQ(list[2].at("name"), "tree-tag");
    for (const char* key : {"message", "tagger_name", "tagger_email", "tagger_timestamp", "last_commit_summary"})
        EXPECT_TRUE(list[2].at(key).is_null()) << key;
}

TEST_F(RepoTags, CreateResolvesTargetsAndRefusesBadInput) {
    EXPECT_TRUE(call_ok("repo_tag_create", create("at-head")).is_null());
    EXPECT_EQ(rev("refs/tags/at-head"), c2);
    EXPECT_TRUE(call_ok("repo_tag_create", create("at-first", {{"oidOrRevspec", c1}, {"message", nullptr}})).is_null());
    EXPECT_EQ(rev("refs/tags/at-first"), c1);
    // A lightweight tag ignores a blank message.
    EXPECT_TRUE(call_ok("repo_tag_create", create("quiet", {{"message", " \n "}})).is_null());

    const std::string before = tags();
    EXPECT_EQ(call_err("repo_tag_create", create("x", {{"annotated", true}, {"message", "  \n "}})),
              "invalid argument: annotated tag requires a non-empty message");
    EXPECT_TRUE(starts_with(call_err("repo_tag_create", create("x", {{"oidOrRevspec", ""}})),
                            "invalid argument: cannot resolve '': "));
    EXPECT_TRUE(starts_with(call_err("repo_tag_create", create("x", {{"oidOrRevspec", "no-such"}})),
                            "invalid argument: cannot resolve 'no-such': "));
    EXPECT_EQ(call_err("repo_tag_create", create(" ")), "invalid argument: tag name is empty");
    EXPECT_TRUE(starts_with(call_err("repo_tag_create", create(" v1 ")), "git error: "));
    EXPECT_TRUE(starts_with(call_err("repo_tag_create", create("at-head", {{"oidOrRevspec", "HEAD~1"}})),
                            "git error: "));
    EXPECT_TRUE(starts_with(call_err("repo_tag_create", with_path({{"name", "x"}, {"annotated", false}})),
                            "invalid args `force` for command `repo_tag_create`: "));
    EXPECT_EQ(tags(), before);
    EXPECT_EQ(rev("refs/tags/at-head"), c2);

    EXPECT_TRUE(call_ok("repo_tag_create", create("at-head", {{"oidOrRevspec", "HEAD~1"}, {"force", true}})).is_null());
    EXPECT_EQ(rev("refs/tags/at-head"), c1);

    TestRepo empty;
    EXPECT_TRUE(starts_with(call_err("repo_tag_create", {{"path", empty.str()},
                                                         {"name", "v"},
                                                         {"annotated", false},
                                                         {"force", false}}),
                            "invalid argument: cannot resolve 'HEAD': "));
}

TEST_F(RepoTags, DeleteRemovesOnlyTheLocalTag) {
    repo.git({"tag", "v1"});
    EXPECT_EQ(call_err("repo_tag_delete", with_path({{"name", " "}})), "invalid argument: tag name is empty");
    EXPECT_TRUE(starts_with(call_err("repo_tag_delete", with_path({{"name", "v9"}})), "git error: "));
    EXPECT_TRUE(call_ok("repo_tag_delete", with_path({{"name", "v1"}})).is_null());
    EXPECT_EQ(tags(), "");
    const std::string nowhere = (repo.path() / "none").string();
    EXPECT_EQ(call_err("repo_tag_delete", {{"path", nowhere}, {"name", "v1"}}), "repo not found at " + nowhere);
}

TEST_F(RepoTags, PushAndDeleteOnTheRemote) {
    TestRepo origin(true);
    repo.git({"remote", "add", "origin", "file://" + origin.str()});
    repo.git({"tag", "v1"});
    repo.git({"tag", "v2", c1});
    auto remote_tags = [&] { return origin.git({"tag", "--list"}); };

    Json one = call_ok("repo_tag_push", with_path({{"remote", "  "}, {"name", "v1"}}));
    EXPECT_EQ(one.at("exit_code"), 0);
    EXPECT_EQ(one.at("command"), "git push origin refs/tags/v1");
    std::vector<std::string> keys;
    for (const auto& [k, v] : one.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"stdout", "stderr", "exit_code", "command"}));
    EXPECT_EQ(remote_tags(), "v1\n");

    Json all = call_ok("repo_tag_push", with_path({{"remote", "origin"}, {"name", ""}}));
    EXPECT_EQ(all.at("command"), "git push origin --tags");
    EXPECT_EQ(remote_tags(), "v1\nv2\n");

    Json del = call_ok("repo_tag_delete_remote", with_path({{"remote", ""}, {"name", "v1"}}));
    EXPECT_EQ(del.at("command"), "git push origin :refs/tags/v1");
    EXPECT_EQ(del.at("exit_code"), 0);
    EXPECT_EQ(remote_tags(), "v2\n");
    EXPECT_EQ(tags(), "v1\nv2\n") << "the local tag stays";

    // git's refusals are answers, not failures.
    Json unknown = call_ok("repo_tag_push", with_path({{"remote", "nowhere"}, {"name", "v1"}}));
    EXPECT_NE(unknown.at("exit_code"), 0);
    EXPECT_FALSE(unknown.at("stderr").get<std::string>().empty());

    EXPECT_EQ(call_err("repo_tag_delete_remote", with_path({{"remote", "origin"}, {"name", " "}})),
              "invalid argument: tag name is empty");
    const auto marker = home.path() / "ran";
    EXPECT_EQ(call_err("repo_tag_push", with_path({{"remote", "--receive-pack=touch " + marker.string()},
                                                   {"name", "v1"}})),
              "invalid argument: remote name must not begin with '-'");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(remote_tags(), "v2\n");

    // A name that would make the refspec reach a branch is refused: the remote branch stays.
    repo.git({"push", "-q", "origin", "HEAD:main"});
    const std::string main_before = origin.git({"rev-parse", "main"});
    EXPECT_EQ(call_err("repo_tag_push", with_path({{"remote", "origin"}, {"name", "v2:refs/heads/main"}})),
              "invalid argument: 'v2:refs/heads/main' is not a valid tag name");
    EXPECT_EQ(call_err("repo_tag_delete_remote", with_path({{"remote", "origin"}, {"name", "x:refs/heads/main"}})),
              "invalid argument: 'x:refs/heads/main' is not a valid tag name");
    EXPECT_EQ(origin.git({"rev-parse", "main"}), main_before);
}

TEST(RepoTagArgs, RemoteWordAndRefspecs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(*repo::tag_push_args("", "v1.0"), (V{"push", "origin", "refs/tags/v1.0"}));
    EXPECT_FALSE(repo::tag_push_args("", " x ")) << "a tag name, not any text";
    EXPECT_EQ(*repo::tag_push_args("up", " \t"), (V{"push", "up", "--tags"}));
    EXPECT_EQ(*repo::tag_delete_remote_args(" ", "v1"), (V{"push", "origin", ":refs/tags/v1"}));
    EXPECT_FALSE(repo::tag_delete_remote_args("origin", ""));
}

} // namespace
} // namespace orv::test
