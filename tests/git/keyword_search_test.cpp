#include "git/keyword_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "support/temp_dir.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> relative(const std::vector<fs::path>& files, const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(f.lexically_relative(root).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SearchTermsFromQuery, SplitsDropsStopWordsAndCaps) {
    struct Case {
        const char* question;
        std::vector<std::string> terms;
    } cases[] = {
        {"Where is the parse_config function called?", {"parse_config"}},
        {"show me the HTTP-client retry logic", {"http-client", "retry", "logic"}},
        {"ab cd ef", {"ab cd ef"}},
        {"  The AND  ", {"the and"}},
        {"Ünïcode ÄPFEL apfel äpfel", {"ünïcode", "äpfel", "apfel"}},
        {"one two three four five six seven eight nine ten eleven twelve thirteen",
         {"one", "two", "three", "four", "five", "six", "seven", "eight"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_terms_from_query(c.question), c.terms) << c.question;
}

TEST(SourceFilesWalk, KeepsSourceFilesAndSkipsDependencyBuildAndHiddenFolders) {
    test::TempHome home;
    test::TempDir root;
    for (const char* f : {"a.rs", "b.TS", "docs/readme.MD", ".github/workflows/ci.yml", "src/deep/x.py", "Makefile",
                          "img.png", "node_modules/m/index.js", "target/t.rs", ".hidden/h.rs", "build/b.c",
                          "__pycache__/p.py", ".cache/c.json", "src/.next/n.js"})
        test::write_file(root / f, "x\n");
    test::write_file(root / "big.json", std::string(524'289, 'x'));
    test::write_file(root / "edge.json", std::string(524'288, 'x'));
    fs::create_directories(root / "weird\xff" / "in");
    test::write_file(root / "weird\xff" / "in" / "w.go", "x\n");

    std::vector<fs::path> files;
    source_files_walk(root.path(), files);
    EXPECT_EQ(relative(files, root.path()),
              (std::vector<std::string>{".github/workflows/ci.yml", "a.rs", "b.TS", "docs/readme.MD", "edge.json",
                                        "src/deep/x.py", "weird\xff/in/w.go"}));
    std::vector<fs::path> none;
    source_files_walk(root / "missing", none);
    EXPECT_TRUE(none.empty());
}

TEST(KeywordLineSearch, ScoresWordsAndPhrase) {
    test::TempHome home;
    test::TempDir root;
    test::write_file(root / "src" / "lib.rs", "fn parse_config(path)\nRender();\nnothing here\n");
    auto hits = keyword_line_search(root.path(), "demo", {"parse", "config"}, 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].score, 3.0f);
    EXPECT_EQ(
        json::to_text(codec::encode(hits[0])),
        R"x({"repo":")x" + root.path().string() +
            R"x(","repo_name":"demo","file":"src/lib.rs","line":1,"preview":"fn parse_config(path)","score":3.0})x");

    auto render = keyword_line_search(root.path(), "demo", {"render"}, 10);
    ASSERT_EQ(render.size(), 1u);
    EXPECT_EQ(render[0].line, 2u);
    EXPECT_FLOAT_EQ(render[0].score, 3.0f);

    // No terms: the empty phrase is in every line.
    auto all = keyword_line_search(root.path(), "demo", {}, 10);
    ASSERT_EQ(all.size(), 3u);
    for (const auto& h : all)
        EXPECT_FLOAT_EQ(h.score, 1.5f);
}

TEST(KeywordLineSearch, RanksStopsAtLimitAndKeepsDiscoveryOrderOnTies) {
    test::TempHome home;
    test::TempDir root;
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += i == 4 ? "alpha beta\n" : "alpha" + std::to_string(i) + "\n";
    test::write_file(root / "a" / "first.md", text);
    auto hits = keyword_line_search(root.path(), "r", {"alpha", "beta"}, 5);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].line, 4u); // 1 + 0.5 + 1 + 0.5 + 1.5
    EXPECT_FLOAT_EQ(hits[0].score, 4.5f);
    std::vector<std::uint32_t> rest;
    for (std::size_t i = 1; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].file, "a/first.md");
        rest.push_back(hits[i].line);
    }
    EXPECT_EQ(rest, (std::vector<std::uint32_t>{1, 2, 3, 5}));
    EXPECT_TRUE(keyword_line_search(root.path(), "r", {"alpha"}, 0).empty());
}

TEST(KeywordLineSearch, CrlfLongLinesAndUnreadableFiles) {
    test::TempHome home;
    test::TempDir root;
    test::write_file(root / "crlf.md", "  token one  \r\nline two token\r\nlast token");
    test::write_file(root / "latin1.md", "token caf\xe9\n");
    std::string long_line = "token " + std::string(394, 'y');
    test::write_file(root / "long.md", long_line + "\n");
    auto hits = keyword_line_search(root.path(), "r", {"token"}, 10);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& h : hits)
        got.emplace_back(h.file + ":" + std::to_string(h.line), h.preview);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"crlf.md:1", "token one"},
                                                                     {"crlf.md:2", "line two token"},
                                                                     {"crlf.md:3", "last token"},
                                                                     {"long.md:1", long_line.substr(0, 320) + "..."}}));
}

} // namespace
} // namespace orv::git
