#include "git/tags.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

using test::TestRepo;

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

struct TagRepo {
    TestRepo repo;
    std::string c1, c2;
    TagRepo() {
        repo.git({"config", "user.name", "Tagger Person"});
        repo.git({"config", "user.email", "tagger@example.com"});
        repo.write("a.txt", "1\n");
        c1 = repo.commit("first");
        repo.write("a.txt", "2\n");
        c2 = repo.commit("second");
    }
    // A tag object written byte for byte (no tagger, blank message, ...) and a reference to it.
    std::string raw_tag(const std::string& name, const std::string& body) {
        auto file = repo.path() / ".git" / ("tag-" + name);
        test::write_file(file, body);
        auto id = trimmed(repo.git({"hash-object", "--literally", "-t", "tag", "-w", file.string()}));
        repo.git({"update-ref", "refs/tags/" + name, id});
        return id;
    }
    std::string rev(const std::string& spec) const { return trimmed(repo.git({"rev-parse", spec})); }
};

TEST(GitTagsList, AgreesWithForEachRefForEveryKindOfTag) {
    test::TempHome home;
    TagRepo f;
    auto dated = [&](const std::vector<std::string>& args, const std::string& secs) {
        auto r = test::git_in(f.repo.path(), args,
                              {{"GIT_COMMITTER_DATE", secs + " +0000"},
                               {"GIT_COMMITTER_NAME", "Tagger Person"},
                               {"GIT_COMMITTER_EMAIL", "tagger@example.com"}});
        ASSERT_EQ(r.code, 0) << r.err;
    };
    f.repo.git({"tag", "light", f.c1});
    dated({"tag", "-a", "-m", "  Release one\n\nnotes  ", "v1", f.c2}, "1700000500");
    dated({"tag", "-a", "-m", "outer", "nested", "v1"}, "1700000400");
    f.repo.git({"tag", "treetag", f.c2 + "^{tree}"});
    dated({"tag", "-a", "-m", "a blob", "blobtag", f.rev("HEAD:a.txt")}, "1700000300");
    f.raw_tag("blank",
              "object " + f.c1 +
                  "\ntype commit\ntag blank\ntagger Tagger Person <tagger@example.com> 1700000200 +0000\n\n  \n");
    f.raw_tag("notagger", "object " + f.c2 + "\ntype commit\ntag notagger\n\nno tagger here\n");

    auto tags = git_tags_list(f.repo.str());
    ASSERT_TRUE(tags) << tags.error().display();
    std::map<std::string, TagInfo> by_name;
    for (const auto& t : *tags)
        by_name[t.name] = t;

    // git's view of every tag; commit fields come from the commit the tag finally names.
    auto out = f.repo.git({"for-each-ref",
                           "--format=%(refname:lstrip=2)|%(objectname)|%(objecttype)|%(*objectname)|%(*objecttype)",
                           "refs/tags"});
    std::size_t count = 0;
    for (auto line : text::split(out, '\n')) {
        if (line.empty()) continue;
        ++count;
        auto p = text::split(line, '|');
        std::string name(p[0]);
        SCOPED_TRACE(name);
        ASSERT_EQ(by_name.count(name), 1u);
        const auto& t = by_name[name];
        bool annotated = p[2] == "tag";
        EXPECT_EQ(t.oid, p[1]);
        EXPECT_EQ(t.is_annotated, annotated);
        EXPECT_EQ(t.target_oid, annotated ? std::string(p[3]) : std::string(p[1]));
        const std::string target_type(annotated ? p[4] : p[2]);
        if (target_type == "commit") {
            auto subject = trimmed(f.repo.git({"log", "-1", "--format=%s", t.target_oid}));
            EXPECT_EQ(t.last_commit_summary, subject);
        } else {
            EXPECT_EQ(t.last_commit_summary, std::nullopt);
        }
    }
    EXPECT_EQ(count, tags->size());

    const auto& light = by_name["light"];
    EXPECT_EQ(light.message, std::nullopt);
    EXPECT_EQ(light.tagger_name, "Test Author"); // the commit's author
    EXPECT_EQ(light.tagger_email, "author@example.com");
    EXPECT_EQ(light.tagger_timestamp, 1700000001);

    const auto& v1 = by_name["v1"];
    EXPECT_EQ(v1.message, "Release one\n\nnotes");
    EXPECT_EQ(v1.tagger_name, "Tagger Person");
    EXPECT_EQ(v1.tagger_email, "tagger@example.com");
    EXPECT_EQ(v1.tagger_timestamp, 1700000500);

    const auto& nested = by_name["nested"]; // names the tag object of v1
    EXPECT_EQ(nested.target_oid, v1.oid);
    EXPECT_EQ(nested.tagger_name, "Tagger Person");
    EXPECT_EQ(nested.tagger_timestamp, 1700000400);

    EXPECT_EQ(by_name["blank"].message, std::nullopt);
    EXPECT_EQ(by_name["notagger"].tagger_name, "Test Author");
    EXPECT_EQ(by_name["notagger"].tagger_timestamp, 1700000002);
    EXPECT_EQ(by_name["notagger"].message, "no tagger here");
    EXPECT_EQ(by_name["treetag"].tagger_timestamp, std::nullopt);
    EXPECT_EQ(by_name["treetag"].tagger_name, std::nullopt);

    // Newest first; tags without a time last, ties in libgit2's (name) order.
    std::vector<std::string> order;
    for (const auto& t : *tags)
        order.push_back(t.name);
    EXPECT_EQ(order, (std::vector<std::string>{"v1", "nested", "blobtag", "blank", "notagger", "light", "treetag"}));
}

TEST(GitTagCreate, LightweightAnnotatedForceAndRefusals) {
    test::TempHome home;
    TagRepo f;
    ASSERT_TRUE(git_tag_create(f.repo.str(), "l1", std::nullopt, "ignored", false, false));
    EXPECT_EQ(f.rev("refs/tags/l1"), f.c2);
    EXPECT_EQ(trimmed(f.repo.git({"cat-file", "-t", "l1"})), "commit");

    ASSERT_TRUE(git_tag_create(f.repo.str(), "a1", f.c1, "  shipped  \n", true, false));
    EXPECT_EQ(trimmed(f.repo.git({"cat-file", "-t", "a1"})), "tag");
    EXPECT_EQ(f.rev("a1^{commit}"), f.c1);
    EXPECT_EQ(trimmed(f.repo.git({"tag", "-l", "--format=%(contents)", "a1"})), "shipped");
    EXPECT_EQ(trimmed(f.repo.git({"tag", "-l", "--format=%(taggername) %(taggeremail)", "a1"})),
              "Tagger Person <tagger@example.com>");

    auto exists = git_tag_create(f.repo.str(), "l1", f.c1, std::nullopt, false, false);
    ASSERT_FALSE(exists);
    EXPECT_EQ(exists.error().kind(), AppError::Kind::Git);
    ASSERT_TRUE(git_tag_create(f.repo.str(), "l1", f.c1, std::nullopt, false, true));
    EXPECT_EQ(f.rev("refs/tags/l1"), f.c1);
    ASSERT_TRUE(git_tag_create(f.repo.str(), "a1", f.c2, "moved", true, true));
    EXPECT_EQ(f.rev("a1^{commit}"), f.c2);

    const std::string missing = (f.repo.path() / "no-repo").string();
    struct Case {
        std::string path, name;
        std::optional<std::string> target, message;
        bool annotated;
        std::string text;
    } cases[] = {
        {missing, "  \t", std::nullopt, std::nullopt, false, "invalid argument: tag name is empty"},
        {f.repo.str(), "x", std::string("nope"), std::nullopt, false, "invalid argument: cannot resolve 'nope': "},
        {f.repo.str(), "x", std::nullopt, std::string("   "), true,
         "invalid argument: annotated tag requires a non-empty message"},
        {f.repo.str(), "x", std::nullopt, std::nullopt, true,
         "invalid argument: annotated tag requires a non-empty message"},
    };
    for (const auto& c : cases) {
        auto r = git_tag_create(c.path, c.name, c.target, c.message, c.annotated, false);
        ASSERT_FALSE(r) << c.text;
        EXPECT_TRUE(text::starts_with(r.error().display(), c.text)) << r.error().display();
    }
    EXPECT_EQ(f.repo.git({"tag", "-l", "x"}), "");
}

TEST(GitTagDelete, DeletesAndRefuses) {
    test::TempHome home;
    TagRepo f;
    f.repo.git({"tag", "gone"});
    ASSERT_TRUE(git_tag_delete(f.repo.str(), "gone"));
    EXPECT_EQ(f.repo.git({"tag", "-l"}), "");

    auto missing = git_tag_delete(f.repo.str(), "gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::Git);
    auto blank = git_tag_delete((f.repo.path() / "no-repo").string(), " ");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().display(), "invalid argument: tag name is empty");
}

TEST(GitTagsList, BareAndMissingRepositories) {
    test::TempHome home;
    TagRepo f;
    f.repo.git({"tag", "v0"});
    TestRepo bare(true);
    f.repo.git({"push", "-q", bare.str(), "main", "v0"});
    auto tags = git_tags_list(bare.str());
    ASSERT_TRUE(tags) << tags.error().display();
    ASSERT_EQ(tags->size(), 1u);
    EXPECT_EQ((*tags)[0].target_oid, f.c2);

    auto missing = git_tags_list((f.repo.path() / "nope").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::RepoNotFound);
}

TEST(TagPushBody, DecodesRequiredKeysAndRefusesRepeats) {
    auto ok = codec::decode_text<TagPushBody>(R"({"path":"/r","remote":"origin","name":"v1","extra":1})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->remote, "origin");
    auto missing = codec::decode_text<TagPushBody>(R"({"path":"/r","name":"v1"})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "missing field `remote`");
    auto repeated = codec::decode_text<TagPushBody>(R"({"path":"/r","remote":"o","name":"v1","name":"v2"})");
    ASSERT_FALSE(repeated);
    EXPECT_NE(repeated.error().message.find("duplicate field `name`"), std::string::npos) << repeated.error().text();
}

} // namespace
} // namespace orv::git
