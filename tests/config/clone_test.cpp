#include "config/clone.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
using orv::test::git_in;
using orv::test::TempDir;
using orv::test::TempHome;
using orv::test::TestRepo;

using Args = std::vector<std::string>;

struct CloneTest : ::testing::Test {
    TempHome home;
    TempDir work;
    fs::path base = fs::canonical(work.path());

    dispatch::Reply call(const std::string& name, const Json& req) {
        shell::AppHandle app;
        return dispatch::run_command(*dispatch::find_command(name), {{"req", req}}, false, app);
    }
};

TEST(CloneArgs, BranchAndDepthComeBeforeTheUrlAndFolder) {
    struct Case {
        CloneRequest req;
        Args args;
    };
    for (const auto& [req, args] : std::vector<Case>{
             {{" u ", " d ", std::nullopt, false}, {"clone", "--", "u", "d"}},
             {{"u", "d", "  ", true}, {"clone", "--depth", "1", "--", "u", "d"}},
             {{"u", "d", " dev ", true}, {"clone", "--depth", "1", "--branch", "dev", "--", "u", "d"}},
         })
        EXPECT_EQ(git_clone_args(req), args);
}

TEST_F(CloneTest, MissingUrlOrDestinationIsRefusedUrlFirst) {
    EXPECT_EQ(git_clone({"   ", "", std::nullopt, false}).error().display(), "Clone URL is required");
    EXPECT_EQ(git_clone({"u", " \t", std::nullopt, false}).error().display(), "Destination path is required");
    EXPECT_EQ(git_init({"  ", std::nullopt}).error().display(), "Destination path is required");
}

TEST_F(CloneTest, ClonesIntoMissingParentsAndAnswersTheCanonicalPath) {
    TestRepo origin;
    origin.write("a.txt", "a");
    origin.commit("first");
    origin.git({"branch", "dev"});
    // A file:// URL, since git ignores --depth for plain local paths.
    auto r = git_clone({"file://" + origin.str(), (base / "x/y/clone").string(), " dev ", true});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->path, (base / "x/y/clone").string());
    EXPECT_EQ(git_in(base / "x/y/clone", {"rev-parse", "--abbrev-ref", "HEAD"}).out, "dev\n");
    EXPECT_EQ(git_in(base / "x/y/clone", {"rev-parse", "--is-shallow-repository"}).out, "true\n");
}

TEST_F(CloneTest, ARelativeDestinationLandsInTheHomeFolder) {
    TestRepo origin;
    origin.commit("first");
    auto r = git_clone({origin.str(), "projects/mine", std::nullopt, false});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->path, fs::canonical(home.path() / "home/projects/mine").string());
}

TEST_F(CloneTest, AFailedCloneLeavesNothingBehind) {
    TestRepo origin;
    origin.commit("first");
    // An existing folder with content: git refuses it and it stays as it was.
    fs::create_directories(base / "full");
    orv::test::write_file(base / "full/keep.txt", "keep");
    auto r = git_clone({origin.str(), (base / "full").string(), std::nullopt, false});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display().rfind("git clone failed (exit Some(128)): fatal: destination path", 0), 0u)
        << r.error().display();
    EXPECT_EQ(orv::test::read_file(base / "full/keep.txt"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(base / "full"), fs::directory_iterator()), 1);

    // A source that is no repository: the parents made for it are gone again.
    for (const std::string& url :
         Args{(base / "no-such-repo").string(), "ht!tp:/ bad url", "--upload-pack=touch pwned"}) {
        auto bad = git_clone({url, (base / "new/deeper/clone").string(), std::nullopt, false});
        ASSERT_FALSE(bad) << url;
        EXPECT_EQ(bad.error().display().rfind("git clone failed (exit Some(128)): ", 0), 0u) << bad.error().display();
        EXPECT_FALSE(fs::exists(base / "new")) << url;
    }
    EXPECT_FALSE(fs::exists(home.path() / "home/pwned"));
}

TEST_F(CloneTest, InitMakesTheFolderWithMainOrTheGivenBranch) {
    struct Case {
        std::optional<std::string> branch;
        std::string head;
    };
    int n = 0;
    for (const auto& [branch, head] :
         std::vector<Case>{{std::nullopt, "main"}, {"   ", "main"}, {" trunk ", "trunk"}}) {
        fs::path dest = base / ("made" + std::to_string(n++)) / "repo";
        auto r = git_init({dest.string(), branch});
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->path, dest.string());
        EXPECT_EQ(git_in(dest, {"symbolic-ref", "HEAD"}).out, "refs/heads/" + head + "\n");
    }
}

TEST_F(CloneTest, InitRefusesAFolderThatHoldsARepository) {
    TestRepo existing;
    auto r = git_init({existing.str(), std::nullopt});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), existing.str() + " already contains a Git repository");
}

TEST_F(CloneTest, CommandsAnswerThePathAndPlainErrorTexts) {
    TestRepo origin;
    origin.commit("first");
    auto ok = call("git_clone", {{"url", origin.str()}, {"destination", (base / "c").string()}});
    ASSERT_TRUE(ok.ok) << ok.value.dump();
    EXPECT_EQ(json::to_text(ok.value), json::to_text(Json{{"path", (base / "c").string()}}));

    auto init = call("git_init", Json::array({(base / "i").string()}));
    ASSERT_TRUE(init.ok) << init.value.dump();

    // Plain texts: the URL in git's message is not redacted away.
    auto failed = call("git_clone", {{"url", "file:///nowhere/at/all"}, {"destination", (base / "d").string()}});
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.value.get<std::string>().find("git clone failed (exit Some(128))"), std::string::npos);

    EXPECT_EQ(call("git_clone", {{"destination", "x"}}).value,
              "invalid args `req` for command `git_clone`: missing field `url`");
    EXPECT_EQ(call("git_init", {{"initial_branch", nullptr}}).value,
              "invalid args `req` for command `git_init`: missing field `destination`");
}

} // namespace
} // namespace orv::config
