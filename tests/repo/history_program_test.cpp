// History, branch and tag commands through the real program's `call`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "core/codec.hpp"
#include "support/git_repo.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {

TEST(RepoHistoryProgram, CommandsAnswerThroughTheProgram) {
    TempHome home;
    TestRepo repo;
    repo.write("f.txt", "one\n");
    std::string first = repo.commit("first");
    const std::string path = repo.str();

    auto tagged = run_program({"call", "repo_tag_create",
                               Json{{"path", path}, {"name", "v1"}, {"annotated", false}, {"force", false}}.dump()});
    EXPECT_EQ(tagged.code, 0) << tagged.err;
    EXPECT_EQ(tagged.out, "null\n");

    auto refs = run_program({"call", "repo_refs", Json{{"path", path}}.dump()});
    ASSERT_EQ(refs.code, 0) << refs.err;
    EXPECT_EQ(refs.out, R"({")" + first + R"(":[{"name":"HEAD","kind":"head","is_head":true},)"
                        R"({"name":"main","kind":"branch","is_head":true},{"name":"v1","kind":"tag","is_head":false}]})"
                        "\n");

    auto log = run_program({"call", "repo_log", Json{{"path", path}, {"limit", 5}}.dump()});
    ASSERT_EQ(log.code, 0) << log.err;
    auto entries = codec::parse(log.out).value_or(Json());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["oid"], first);

    auto missing = run_program({"call", "repo_checkout",
                                Json{{"path", path}, {"branch", "nope"}, {"createIfMissing", false}}.dump()});
    EXPECT_NE(missing.code, 0);
    EXPECT_NE(missing.err.find("invalid argument: branch 'nope' does not exist"), std::string::npos) << missing.err;
}

// Smoke runs read repositories that belong to another account: the variable, even empty,
// turns libgit2's ownership check off for the whole process, and nothing else does.
TEST(RepoHistoryProgram, SmokeModeTrustsRepositoriesOfOtherOwners) {
    if (geteuid() != 0) GTEST_SKIP() << "handing a repository to another owner needs root";
    TempHome home;
    TestRepo repo;
    std::string head = repo.commit("first");
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + repo.str() + "'").c_str()), 0);
    const std::string args = Json{{"path", repo.str()}, {"limit", 1}}.dump();

    auto refused = run_program({"call", "repo_log", args});
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("repo not found at " + repo.str()), std::string::npos) << refused.err;

    ASSERT_EQ(setenv("ORV_SMOKE_CAP_DIR", "", 1), 0);
    auto trusted = run_program({"call", "repo_log", args});
    unsetenv("ORV_SMOKE_CAP_DIR");
    EXPECT_EQ(trusted.code, 0) << trusted.err;
    EXPECT_NE(trusted.out.find(head), std::string::npos) << trusted.out;
}

} // namespace
} // namespace orv::test
