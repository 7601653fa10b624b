// The repository file browser and viewer: listings, the four kinds of view, their limits, and
// every way a path could lead out of the repository.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include "core/json.hpp"
#include "dispatch/dispatcher.hpp"
#include "repo/status_calls.hpp"
#include "repo/view_language.hpp"
#include "support/temp_dir.hpp"

namespace orv::repo {
namespace {

using test::TempDir;
using test::TempHome;
using test::write_file;
namespace fs = std::filesystem;

// Error answers pass through the user-facing redaction, which trims a closing ")" at the end.
using status_calls::call;
using status_calls::call_err;
using status_calls::call_ok;

void set_mtime(const fs::path& p, long seconds) {
    timeval times[2] = {{seconds, 0}, {seconds, 999999}};
    ASSERT_EQ(::lutimes(p.c_str(), times), 0);
}

// The browser works on the file system alone: a folder with a .git entry is all it needs.
struct RepoFiles : ::testing::Test {
    TempHome home;
    TempDir dir{"orv-files"};
    fs::path root = fs::canonical(dir.path());
    std::string repo = dir.path().string();

    void SetUp() override { fs::create_directories(root / ".git"); }
    Json ok(const std::string& name, const std::string& rel) { return call_ok(name, {{"path", repo}, {"rel", rel}}); }
    std::string err(const std::string& name, const std::string& rel) {
        return call_err(name, {{"path", repo}, {"rel", rel}});
    }
};

TEST_F(RepoFiles, BrowseListsFoldersFirstThenFilesByLowerCasedName) {
    write_file(root / "B.txt", "bb");
    write_file(root / "a.txt", "aaa");
    write_file(root / ".hidden", "");
    fs::create_directories(root / "Docs" / "Sub");
    fs::create_directories(root / "assets");
    write_file(root / "Docs" / "Sub" / "x.txt", "x");
    fs::create_symlink(root / "a.txt", root / "link-inside");
    fs::create_directory_symlink(root / "Docs", root / "dir-link");
    set_mtime(root / "a.txt", 1700000123);

    for (const std::string rel : {"", "."}) {
        auto v = ok("repo_browse_dir", rel);
        EXPECT_EQ(v["rel_path"], ".");
        std::vector<std::string> names;
        for (const auto& e : v["entries"])
            names.push_back(e["name"]);
        EXPECT_EQ(names, (std::vector<std::string>{"assets", "Docs", ".hidden", "a.txt", "B.txt"}))
            << "links and .git are left out";
        EXPECT_EQ(json::to_text(v["entries"][3]),
                  R"({"name":"a.txt","rel_path":"a.txt","is_dir":false,"size":3,"modified":1700000123})");
        EXPECT_EQ(v["entries"][1]["is_dir"], true);
        EXPECT_EQ(v["entries"][1]["size"], 0);
    }

    auto sub = ok("repo_browse_dir", "Docs\\Sub");
    EXPECT_EQ(sub["rel_path"], "Docs\\Sub");
    ASSERT_EQ(sub["entries"].size(), 1u);
    EXPECT_EQ(sub["entries"][0]["rel_path"], "Docs/Sub/x.txt");

    EXPECT_EQ(err("repo_browse_dir", "a.txt"), "invalid argument: not a directory: " + (root / "a.txt").string());
}

TEST_F(RepoFiles, PathsThatLeaveTheRepositoryAreRefused) {
    TempDir outside;
    write_file(outside / "secret.txt", "secret");
    fs::create_directory_symlink(outside.path(), root / "out");
    fs::create_symlink(outside / "secret.txt", root / "secret-link.txt");
    for (const std::string rel : {"..", "../x", "..\\x", "a/../../x", "/etc", "\\etc", "out", "out/secret.txt"}) {
        for (const std::string command : {"repo_browse_dir", "repo_view_file", "reveal_repo_file"}) {
            auto r = call(command, {{"path", repo}, {command == "reveal_repo_file" ? "file" : "rel", rel}});
            EXPECT_EQ(r.value, "invalid argument: path '" + rel + "' escapes the repo root") << command << " " << rel;
        }
    }
    EXPECT_EQ(err("repo_view_file", "secret-link.txt"),
              "invalid argument: path 'secret-link.txt' escapes the repo root");
    EXPECT_EQ(err("repo_view_file", "a\\missing.txt"),
              "path 'a/missing.txt' not found: No such file or directory (os error 2");
    EXPECT_EQ(call("repo_view_file", {{"path", "/nonexistent/orv"}, {"rel", "x"}}).value,
              "cannot canonicalize repo path '/nonexistent/orv': No such file or directory (os error 2");
    EXPECT_EQ(call("repo_browse_dir", {{"path", "/nonexistent/orv"}, {"rel", ""}}).value,
              "cannot canonicalize repo path: No such file or directory (os error 2");
    EXPECT_EQ(call("repo_view_file", {{"path", repo}}).value,
              "invalid args `rel` for command `repo_view_file`: command repo_view_file missing required key rel");
}

TEST_F(RepoFiles, ViewAnswersTextWithItsLanguage) {
    write_file(root / "src" / "main.RS", "fn main() {}\n\xff");
    write_file(root / "empty", "");
    write_file(root / ".bashrc", "x");
    EXPECT_EQ(json::to_text(ok("repo_view_file", "src/main.RS")),
              R"({"kind":"text","rel_path":"src/main.RS","size":14,"language_hint":"rust",)"
              R"("content":"fn main() {}\n�","truncated":false})");
    EXPECT_EQ(
        json::to_text(ok("repo_view_file", "empty")),
        R"({"kind":"text","rel_path":"empty","size":0,"language_hint":"plaintext","content":"","truncated":false})");
    EXPECT_EQ(ok("repo_view_file", ".bashrc")["language_hint"], "plaintext");
    EXPECT_EQ(ok("repo_view_file", "./src//main.RS")["rel_path"], "./src//main.RS") << "answered as given";
    EXPECT_EQ(err("repo_view_file", "src"), "invalid argument: not a regular file: " + (root / "src").string());
}

TEST_F(RepoFiles, ViewTellsBinaryFilesByANulInTheFirst8KiB) {
    write_file(root / "early.dat", std::string("abc\0def", 7));
    std::string late(8192, 'a');
    late += std::string("\0z", 2);
    write_file(root / "late.dat", late);
    EXPECT_EQ(
        json::to_text(ok("repo_view_file", "early.dat")),
        R"j({"kind":"binary","rel_path":"early.dat","size":7,"reason":"binary content detected (null bytes found)"})j");
    auto v = ok("repo_view_file", "late.dat");
    EXPECT_EQ(v["kind"], "text");
    EXPECT_EQ(v["content"], late);
}

TEST_F(RepoFiles, ViewLimitsImagesAndOtherFilesBySize) {
    write_file(root / "pic.PNG", std::string(10'485'760, 'p'));
    write_file(root / "big.png", std::string(10'485'761, 'p'));
    write_file(root / "text.txt", std::string(5'242'880, 't'));
    write_file(root / "more.txt", std::string(5'242'881, 't'));
    write_file(root / "tiny.svg", "<svg/>");

    auto pic = ok("repo_view_file", "pic.PNG");
    EXPECT_EQ(pic["kind"], "image");
    EXPECT_EQ(pic["mime"], "image/png");
    EXPECT_EQ(pic["size"], 10'485'760);
    EXPECT_EQ(pic["data_base64"].get<std::string>().size(), 13'981'016u);
    EXPECT_EQ(json::to_text(ok("repo_view_file", "big.png")),
              R"({"kind":"too_large","rel_path":"big.png","size":10485761})");
    EXPECT_EQ(ok("repo_view_file", "text.txt")["content"].get<std::string>().size(), 5'242'880u);
    EXPECT_EQ(json::to_text(ok("repo_view_file", "more.txt")),
              R"({"kind":"too_large","rel_path":"more.txt","size":5242881})");
    EXPECT_EQ(json::to_text(ok("repo_view_file", "tiny.svg")),
              R"({"kind":"image","rel_path":"tiny.svg","size":6,"mime":"image/svg+xml","data_base64":"PHN2Zy8+"})");
}

TEST(ViewLanguage, MapsLowerCasedExtensionsExactly) {
    const std::pair<std::string, std::string> cases[] = {
        {"vue", "html"},
        {"sass", "scss"},
        {"hh", "cpp"},
        {"h", "c"},
        {"dockerfile", "dockerfile"},
        {"RS", "plaintext"},
        {"txt", "plaintext"},
        {"ini", "plaintext"},
        {"", "plaintext"},
        {"mjs", "javascript"},
        {"ps1", "powershell"},
        {"yml", "yaml"},
        {"kts", "kotlin"},
        {"tsx", "typescript"},
        {"bash", "shell"},
    };
    for (const auto& [ext, id] : cases)
        EXPECT_EQ(view_language_for_extension(ext), id) << ext;
}

} // namespace
} // namespace orv::repo
