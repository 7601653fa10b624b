#include "config/discovery.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
using orv::test::TempDir;
using orv::test::write_file;

struct DiscoveryTest : ::testing::Test {
    TempDir tmp;
    fs::path root = fs::canonical(tmp.path());

    // A folder that counts as a repository: a ".git" folder (or file, for a linked worktree).
    fs::path repo(const std::string& rel, bool git_file = false) {
        fs::path p = root / rel;
        if (git_file)
            write_file(p / ".git", "gitdir: /elsewhere\n");
        else
            fs::create_directories(p / ".git");
        return p;
    }

    std::vector<std::string> found(const std::vector<std::string>& roots, const std::vector<std::string>& extras,
                                   std::uint32_t depth) {
        std::vector<std::string> out;
        for (const auto& r : repo_discovery(roots, extras, depth)) {
            EXPECT_EQ(fs::path(r.path).filename().string(), r.name);
            EXPECT_EQ(fs::path(r.path).parent_path().string(), r.parent);
            out.push_back(fs::relative(r.path, root).string());
        }
        return out;
    }
    std::vector<std::string> found(std::uint32_t depth) { return found({root.string()}, {}, depth); }
};

using Names = std::vector<std::string>;

TEST_F(DiscoveryTest, ARootThatIsARepositoryIsTheOnlyOneFound) {
    repo(".");
    repo("inner");
    EXPECT_EQ(found(6), (Names{"."}));
}

TEST_F(DiscoveryTest, TheDepthLimitCountsFoldersBelowTheRoot) {
    repo("a/b");
    repo("c");
    EXPECT_EQ(found(0), Names{});
    EXPECT_EQ(found(1), (Names{"c"}));
    EXPECT_EQ(found(2), (Names{"a/b", "c"}));
}

TEST_F(DiscoveryTest, HiddenAndToolFoldersAreSkippedButGithubAndOtherCasesAreNot) {
    for (const char* skipped : {"node_modules/x", "build/x", "target/x", ".cache/x", "vendor/x", "tmp/x",
                                "__pycache__/x", "bower_components/x", "dist/x", "venv/x"})
        repo(skipped);
    repo(".github/wf");
    repo("Build/kept");
    EXPECT_EQ(found(6), (Names{"Build/kept", ".github/wf"}));
}

TEST_F(DiscoveryTest, NestedRepositoriesAndGitFilesAreLeaves) {
    repo("outer");
    repo("outer/inner");
    repo("worktree", true);
    EXPECT_EQ(found(6), (Names{"outer", "worktree"}));
}

TEST_F(DiscoveryTest, ARepositoryReachedTwiceIsRecordedOnce) {
    repo("real/r");
    fs::create_directories(root / "links");
    fs::create_directory_symlink(root / "real", root / "links/alias");
    fs::create_directory_symlink(root / "real/r", root / "direct");
    auto got = found({root.string(), (root / "real").string()}, {(root / "real/r").string()}, 6);
    EXPECT_EQ(got, (Names{"real/r"}));
}

TEST_F(DiscoveryTest, ExtraRepositoriesNeedNoDepthAndMissingPathsArePassedOver) {
    auto r = repo("deep/down/r");
    repo("other/s");
    auto got =
        found({(root / "missing").string(), ""}, {(root / "nope").string(), r.string(), (root / "other").string()}, 0);
    EXPECT_EQ(got, (Names{"deep/down/r"}));
    EXPECT_EQ(found({(root / "missing").string(), (root / "other").string()}, {}, 1), (Names{"other/s"}));
}

TEST_F(DiscoveryTest, SortedByLowerCasedNameKeepingEqualNamesInFoundOrder) {
    repo("1/gamma");
    repo("2/Beta");
    repo("3/alpha");
    repo("4/App");
    repo("5/app");
    repo("6/Émile");
    repo("7/zed");
    EXPECT_EQ(found({(root / "1").string(), (root / "2").string(), (root / "3").string(), (root / "5").string(),
                     (root / "4").string(), (root / "7").string(), (root / "6").string()},
                    {}, 1),
              (Names{"3/alpha", "5/app", "4/App", "2/Beta", "1/gamma", "7/zed", "6/Émile"}));
}

TEST_F(DiscoveryTest, LinkCyclesEndAndLinkedFoldersAreStillFoundAtTheirShallowestDepth) {
    fs::create_directories(root / "a/b");
    fs::create_directory_symlink(root, root / "a/b/loop");
    fs::create_directory_symlink(root / "a", root / "a/b/up");
    repo("deep/x/y/r");
    fs::create_directory_symlink(root / "deep/x", root / "short");
    // Through deep/ the repository lies at depth 4, through the link "short" at depth 3: it is
    // found with a limit of 3 whichever way the folders are listed.
    EXPECT_EQ(found(3), (Names{"deep/x/y/r"}));
    EXPECT_EQ(found(4000000000u), (Names{"deep/x/y/r"}));
}

TEST_F(DiscoveryTest, UnreadableFoldersAreSkipped) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    repo("open/r");
    repo("closed/r");
    fs::permissions(root / "closed", fs::perms::none);
    auto got = found(3);
    fs::permissions(root / "closed", fs::perms::owner_all);
    EXPECT_EQ(got, (Names{"open/r"}));
}

TEST_F(DiscoveryTest, TheCommandAnswersRecordsInOrderAndChecksItsArguments) {
    orv::test::TestRepo real;
    shell::AppHandle app;
    const auto* cmd = dispatch::find_command("discover_repos");
    ASSERT_TRUE(cmd);
    auto r =
        dispatch::run_command(*cmd, {{"roots", Json::array()}, {"extras", {real.str()}}, {"maxDepth", 0}}, false, app);
    ASSERT_TRUE(r.ok) << r.value.dump();
    auto canonical = fs::canonical(real.path());
    EXPECT_EQ(json::to_text(r.value), json::to_text(Json::array({Json{{"path", canonical.string()},
                                                                      {"name", canonical.filename().string()},
                                                                      {"parent", canonical.parent_path().string()}}})));
    auto bad = dispatch::run_command(*cmd, {{"roots", Json::array()}, {"extras", Json::array()}, {"maxDepth", -1}},
                                     false, app);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.value.get<std::string>().rfind("invalid args `maxDepth` for command `discover_repos`: ", 0), 0u);
    auto missing = dispatch::run_command(*cmd, {{"roots", Json::array()}}, false, app);
    EXPECT_EQ(missing.value, "invalid args `extras` for command `discover_repos`: command discover_repos missing "
                             "required key extras");
}

} // namespace
} // namespace orv::config
