// Git LFS through the command table: the summary read from files and the object database, and
// the `git lfs` runs against local repositories only.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "core/process.hpp"
#include "repo/command_calls.hpp"
#include "support/git_repo.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {


constexpr const char* kNotEnabled = R"({"enabled":false,"object_count":0,"total_size_bytes":0,"missing_objects":0,)"
                                    R"("patterns":[],"top_extensions":[]})";

std::string oid_of(char c) { return std::string(64, c); }

std::string pointer(const std::string& oid, std::uint64_t size) {
    return "version https://git-lfs.github.com/spec/v1\noid sha256:" + oid + "\nsize " + std::to_string(size) + "\n";
}

struct Lfs : RepoCommandTest {

    Lfs() {
        repo.git({"config", "user.name", "Test Author"});
        repo.git({"config", "user.email", "author@example.com"});
    }

    // The repository's folder unless the payload names another one.
    Json at(Json p) const { return p.contains("path") ? p : with_path(std::move(p)); }
    Json ok(const std::string& name, Json payload) { return call_ok(name, at(std::move(payload))); }
    std::string err(const std::string& name, Json payload) { return call_err(name, at(std::move(payload))); }
    std::string status(const std::string& path) { return json::to_text(ok("repo_lfs_status", {{"path", path}})); }
    std::string status() { return status(repo.str()); }
    Json run(const std::string& name, Json payload, const std::string& command) {
        auto out = ok(name, std::move(payload));
        EXPECT_EQ(out["command"], command);
        return out;
    }
    void hook() { write_file(repo.path() / ".git/hooks/pre-push", "#!/bin/sh\ngit lfs pre-push \"$@\"\n"); }
    void store_object(const std::string& oid, const std::string& bytes) {
        write_file(repo.path() / ".git/lfs/objects" / oid.substr(0, 2) / oid.substr(2, 2) / oid, bytes);
    }
};

TEST_F(Lfs, StatusIsNotEnabledWithoutARepositoryOrAnySignOfLfs) {
    TempDir empty;
    TestRepo bare(true);
    EXPECT_EQ(status(empty.path().string()), kNotEnabled);
    EXPECT_EQ(status(bare.str()), kNotEnabled);
    // Pointers alone, with no patterns, store or hook, are not LFS in use.
    repo.write("a.psd", pointer(oid_of('a'), 10));
    repo.commit("pointer");
    EXPECT_EQ(status(), kNotEnabled);
    write_file(repo.path() / ".git/hooks/pre-push", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(status(), kNotEnabled);
}

TEST_F(Lfs, PatternsComeFromTheTopLevelAttributesOnce) {
    repo.write(".gitattributes", "*.psd filter=lfs diff=lfs merge=lfs -text\n"
                                 "# *.tif filter=lfs\n"
                                 "  *.psd   filter=lfs -text\n"
                                 "*.txt text\n"
                                 "filter=lfs\n");
    repo.write("nested/.gitattributes", "*.bin filter=lfs\n");
    // No commit yet: the HEAD scan has nothing to count.
    EXPECT_EQ(status(), R"({"enabled":true,"object_count":0,"total_size_bytes":0,"missing_objects":0,)"
                        R"("patterns":["*.psd","filter=lfs"],"top_extensions":[]})");
}

TEST_F(Lfs, HeadPointersAreCountedByExtensionAndAgainstTheStore) {
    hook();
    struct File {
        std::string name;
        char oid;
        std::uint64_t size;
    };
    const File files[] = {{"A.PSD", 'a', 10}, {"art/b.psd", 'b', 20}, {"Makefile", 'c', 7}, {"x.", 'd', 1},
                          {".gitattributes", 'e', 2}, {"m.mp4", 'f', 500}, {"w.wav", '1', 400},
                          {"z.zip", '2', 300}, {"t.tar", '3', 3}};
    for (const auto& f : files) repo.write(f.name, pointer(oid_of(f.oid), f.size));
    repo.write("big.bin", std::string(2000, 'x') + pointer(oid_of('9'), 5));
    repo.commit("pointers");
    // Without a store every pointer is missing.
    EXPECT_EQ(ok("repo_lfs_status", Json::object())["missing_objects"], 9);

    store_object(oid_of('a'), "0123456789");
    store_object(oid_of('f'), "abc");
    fs::create_directories(repo.path() / ".git/lfs/objects/bb/bb" / oid_of('b')); // a folder is no object
    fs::create_symlink(repo.path() / "A.PSD", repo.path() / ".git/lfs/objects/link");
    EXPECT_EQ(status(), R"({"enabled":true,"object_count":2,"total_size_bytes":13,"missing_objects":7,)"
                        R"("patterns":[],"top_extensions":[{"ext":".mp4","count":1,"size_bytes":500},)"
                        R"({"ext":".wav","count":1,"size_bytes":400},{"ext":".zip","count":1,"size_bytes":300},)"
                        R"J({"ext":".psd","count":2,"size_bytes":30},{"ext":"(no ext)","count":2,"size_bytes":8}]})J");
}

TEST_F(Lfs, TheHeadScanGivesUpAtTheFiftyThousandthBlob) {
    hook();
    repo.write("p.bin", pointer(oid_of('a'), 4));
    const std::string id = repo.git({"hash-object", "-w", "p.bin"}).substr(0, 40);
    auto commit_with = [&](int blobs) {
        std::string listing;
        for (int i = 0; i < blobs; ++i) listing += "100644 blob " + id + "\tf" + std::to_string(i) + ".bin\n";
        process::Options o;
        o.argv = {"git", "mktree"};
        o.cwd = repo.path();
        o.stdin_data = listing;
        auto tree = process::run(o);
        EXPECT_TRUE(tree && tree->success());
        const std::string commit =
            repo.git({"-c", "user.name=T", "-c", "user.email=t@example.com", "commit-tree", tree->out.substr(0, 40), "-m", "many"});
        repo.git({"update-ref", "HEAD", commit.substr(0, 40)});
    };
    commit_with(49999);
    EXPECT_EQ(ok("repo_lfs_status", Json::object())["missing_objects"], 49999);
    commit_with(50000);
    EXPECT_EQ(status(), R"({"enabled":true,"object_count":0,"total_size_bytes":0,"missing_objects":0,)"
                        R"("patterns":[],"top_extensions":[]})");
}

TEST_F(Lfs, TrackAndUntrackCheckThePatternButPassItAsSent) {
    EXPECT_EQ(err("lfs_track", {{"pattern", "   "}}), "invalid argument: track pattern is empty");
    EXPECT_EQ(err("lfs_untrack", {{"pattern", ""}}), "invalid argument: untrack pattern is empty");
    EXPECT_FALSE(fs::exists(repo.path() / ".gitattributes"));

    EXPECT_EQ(run("lfs_track", {{"pattern", "*.psd"}}, "git lfs track *.psd")["exit_code"], 0);
    run("lfs_track", {{"pattern", "  *.bin"}}, "git lfs track   *.bin");
    EXPECT_NE(read_file(repo.path() / ".gitattributes").find("*.psd filter=lfs"), std::string::npos);
    EXPECT_EQ(run("lfs_untrack", {{"pattern", "*.psd"}}, "git lfs untrack *.psd")["exit_code"], 0);
    EXPECT_EQ(read_file(repo.path() / ".gitattributes").find("*.psd"), std::string::npos);

    EXPECT_EQ(run("lfs_install", Json::object(), "git lfs install")["exit_code"], 0);
    EXPECT_NE(read_file(repo.path() / ".git/hooks/pre-push").find("git lfs pre-push"), std::string::npos);
    EXPECT_EQ(run("lfs_uninstall", Json::object(), "git lfs uninstall")["exit_code"], 0);
}

TEST_F(Lfs, NetworkAndPruneRunsBuildTheirArguments) {
    repo.commit("base");
    for (const Json& args : {Json::object(), Json{{"refSpec", nullptr}}, Json{{"refSpec", " "}}})
        run("lfs_fetch", args, "git lfs fetch origin");
    // No such remote: Git LFS's refusal is the answer, not an error.
    auto refused = run("lfs_fetch", {{"refSpec", "upstream"}}, "git lfs fetch upstream");
    EXPECT_NE(refused["exit_code"], 0) << refused.dump();
    run("lfs_pull", Json::object(), "git lfs pull");
    run("lfs_fetch_all", Json::object(), "git lfs fetch --all");
    run("lfs_prune", {{"dryRun", false}}, "git lfs prune");
    run("lfs_prune", {{"dryRun", true}}, "git lfs prune --dry-run");
    EXPECT_EQ(call_command("lfs_prune", {{"path", repo.str()}}).value,
              "invalid args `dryRun` for command `lfs_prune`: command lfs_prune missing required key dryRun");
}

TEST_F(Lfs, RunsOnlyInARepository) {
    // Outside one Git LFS would change the global configuration or leave a log folder.
    TempDir plain;
    const std::string missing = (repo.path() / "missing").string();
    for (const auto& [name, args] : std::vector<std::pair<std::string, Json>>{
             {"lfs_install", Json::object()},
             {"lfs_uninstall", Json::object()},
             {"lfs_track", {{"pattern", "*.bin"}}},
             {"lfs_pull", Json::object()},
             {"lfs_prune", {{"dryRun", false}}},
             {"lfs_migrate_import", {{"patterns", {"*.bin"}}}},
         }) {
        Json payload = args;
        payload["path"] = plain.path().string();
        EXPECT_EQ(err(name, payload), "repo not found at " + plain.path().string()) << name;
        payload["path"] = missing;
        EXPECT_EQ(err(name, payload), "repo not found at " + missing) << name;
    }
    EXPECT_TRUE(fs::is_empty(plain.path()));
}

TEST_F(Lfs, MigrateMovesHistoryIntoLfsAndBack) {
    repo.write("a.bin", "binary a\n");
    repo.write("b.dat", "data b\n");
    repo.write("c.txt", "text\n");
    repo.commit("files");
    const std::string head = repo.head();

    struct Refusal {
        Json patterns;
        std::string message;
    };
    const Refusal refusals[] = {
        {Json::array(), "no patterns provided"},
        {{" ", ""}, "no patterns provided"},
        {{"*.bin", " b,c "}, "pattern 'b,c' contains a comma; pass patterns separately"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(err("lfs_migrate_import", {{"patterns", r.patterns}}), "invalid argument: " + r.message);
        EXPECT_EQ(err("lfs_migrate_export", {{"patterns", r.patterns}, {"refSpec", "main"}}), "invalid argument: " + r.message);
    }
    EXPECT_EQ(repo.head(), head);

    auto imported =
        run("lfs_migrate_import", {{"patterns", {"*.bin", " ", " *.dat "}}}, "git lfs migrate import --include=*.bin,*.dat HEAD");
    EXPECT_EQ(imported["exit_code"], 0) << imported.dump();
    EXPECT_EQ(repo.git({"show", "HEAD:a.bin"}).rfind("version https://git-lfs.github.com/spec/v1\n", 0), 0u);
    EXPECT_EQ(status(), R"({"enabled":true,"object_count":2,"total_size_bytes":16,"missing_objects":0,)"
                        R"("patterns":["*.bin","*.dat"],"top_extensions":[{"ext":".bin","count":1,"size_bytes":9},)"
                        R"({"ext":".dat","count":1,"size_bytes":7}]})");

    auto exported = run("lfs_migrate_export", {{"patterns", {"*.bin", "*.dat"}}, {"refSpec", "main"}},
                        "git lfs migrate export --include=*.bin,*.dat main");
    EXPECT_EQ(exported["exit_code"], 0) << exported.dump();
    EXPECT_EQ(repo.git({"show", "HEAD:a.bin"}), "binary a\n");
}

// The ref of a migration is a ref name: Git LFS would read "--everything" as rewriting every
// branch and "--object-map=<file>" as a file to write anywhere.
TEST_F(Lfs, MigrateTakesARefNameOnly) {
    repo.write("a.bin", "binary a\n");
    repo.commit("files");
    repo.git({"checkout", "-q", "-b", "keep"});
    repo.write("k.bin", "kept\n");
    repo.commit("kept");
    repo.git({"checkout", "-q", "main"});
    const std::string keep = repo.git({"rev-parse", "keep"});
    const fs::path map = repo.path().parent_path() / (repo.path().filename().string() + "-map.csv");
    for (const std::string& ref :
         std::vector<std::string>{"--everything", "--object-map=" + map.string(), "main..keep", "main:keep", "-"}) {
        EXPECT_EQ(err("lfs_migrate_import", {{"patterns", {"*.bin"}}, {"refSpec", ref}}),
                  "invalid argument: '" + ref + "' is not a valid ref name");
        EXPECT_EQ(err("lfs_migrate_export", {{"patterns", {"*.bin"}}, {"refSpec", ref}}),
                  "invalid argument: '" + ref + "' is not a valid ref name");
    }
    EXPECT_FALSE(fs::exists(map));
    EXPECT_EQ(repo.git({"rev-parse", "keep"}), keep);
    EXPECT_EQ(err("lfs_fetch", {{"refSpec", "--prune"}}), "invalid argument: remote name must not begin with '-'");

    auto imported = run("lfs_migrate_import", {{"patterns", {"*.bin"}}, {"refSpec", "refs/heads/main"}},
                        "git lfs migrate import --include=*.bin refs/heads/main");
    EXPECT_EQ(imported["exit_code"], 0) << imported.dump();
    EXPECT_EQ(repo.git({"rev-parse", "keep"}), keep) << "only the named branch is rewritten";
}

} // namespace
} // namespace orv::test
