#include "git/diff.hpp"

#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "git/diff_delta.hpp"
#include "git/file_read.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

// A 3x2 RGB PNG.
const std::string kPng3x2(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x02\x00"
    "\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x41\x0c\x70\x16\x00\x41"
    "\xd2\x05\xfb\x87\xf0\xb9\x48\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

// An uncompressed 24-bit BMP of the given size.
std::string bmp(std::uint32_t w, std::uint32_t h) {
    std::uint32_t row = (w * 3 + 3) / 4 * 4, pixels = row * h;
    std::string b;
    auto u16 = [&](std::uint32_t v) { b += char(v & 0xff), b += char((v >> 8) & 0xff); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    b += "BM";
    u32(54 + pixels), u32(0), u32(54);
    u32(40), u32(w), u32(h), u16(1), u16(24), u32(0), u32(pixels), u32(2835), u32(2835), u32(0), u32(0);
    b += std::string(pixels, '\x7f');
    return b;
}

std::string json_of(const DiffStat& s) { return json::to_text(codec::encode(s)); }

TEST(GitCommitChanges, RootRenameModificationAndBinary) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a.txt", "1\n2\n3\n");
    repo.write("dir/b.txt", "lorem ipsum dolor sit amet\nconsectetur adipiscing\nsed do eiusmod tempor\n");
    repo.commit("root");
    auto root = git_commit_changes(repo.str(), "");
    ASSERT_TRUE(root) << root.error().display();
    ASSERT_EQ(root->size(), 2u);
    EXPECT_EQ(json_of((*root)[0]),
              R"({"path":"a.txt","old_path":null,"status":"added","additions":3,"deletions":0,"binary":false})");
    EXPECT_EQ((*root)[1].path, "dir/b.txt");

    repo.git({"mv", "dir/b.txt", "dir/c.txt"});
    repo.write("a.txt", "1\nTWO\n3\n4\n");
    repo.write("img.bin", std::string("\0\1\2\3", 4));
    repo.commit("second");
    auto second = git_commit_changes(repo.str(), "  HEAD  ");
    ASSERT_TRUE(second);
    ASSERT_EQ(second->size(), 3u);
    EXPECT_EQ(json_of((*second)[0]),
              R"({"path":"a.txt","old_path":null,"status":"modified","additions":2,"deletions":1,"binary":false})");
    EXPECT_EQ(
        json_of((*second)[1]),
        R"({"path":"dir/c.txt","old_path":"dir/b.txt","status":"renamed","additions":0,"deletions":0,"binary":false})");
    EXPECT_EQ((*second)[2].path, "img.bin");
    EXPECT_TRUE((*second)[2].binary);

    auto bad = git_commit_changes(repo.str(), "no-such-rev");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind(), AppError::Kind::Git);
}

TEST(GitFileDiffAtCommit, PatchOfTheFileOrNothing) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a.txt", "1\n2\n");
    repo.write("b.txt", "b\n");
    repo.commit("root");
    repo.write("a.txt", "1\n2\n3\n");
    repo.commit("edit");
    auto patch = git_file_diff_at_commit(repo.str(), "a.txt", "HEAD");
    ASSERT_TRUE(patch);
    EXPECT_EQ(*patch, "diff --git a/a.txt b/a.txt\nindex 1191247..01e79c3 100644\n--- a/a.txt\n+++ b/a.txt\n"
                      "@@ -1,2 +1,3 @@\n 1\n 2\n+3\n");
    EXPECT_EQ(*git_file_diff_at_commit(repo.str(), "b.txt", "HEAD"), "");
    EXPECT_NE(git_file_diff_at_commit(repo.str(), "b.txt", "HEAD~1")->find("+b"), std::string::npos);
}

TEST(GitDiffTree, EntriesTotalsAndRevisionErrors) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("keep.txt", "k\n");
    repo.write("gone.txt", "g\n");
    repo.write("moved.txt", "some longer content\nthat survives a rename\nintact\n");
    std::string base = repo.commit("base");
    repo.remove("gone.txt");
    repo.git({"mv", "moved.txt", "there.txt"});
    repo.write("keep.txt", "k\nk2\n");
    repo.write("new.txt", "n\nn\n");
    repo.commit("head");

    auto d = git_diff_tree(repo.str(), base, "HEAD");
    ASSERT_TRUE(d) << d.error().display();
    EXPECT_EQ(d->base, base);
    EXPECT_EQ(d->head, "HEAD");
    EXPECT_EQ(json::to_text(codec::encode(d->entries)),
              R"([{"kind":"deleted","old_path":"gone.txt","new_path":"gone.txt","additions":0,"deletions":0},)"
              R"({"kind":"modified","old_path":"keep.txt","new_path":"keep.txt","additions":0,"deletions":0},)"
              R"({"kind":"added","old_path":"new.txt","new_path":"new.txt","additions":0,"deletions":0},)"
              R"({"kind":"renamed","old_path":"moved.txt","new_path":"there.txt","additions":0,"deletions":0}])");
    EXPECT_EQ(d->total_additions, 3u);
    EXPECT_EQ(d->total_deletions, 1u);

    auto bad_base = git_diff_tree(repo.str(), "nope", "HEAD");
    ASSERT_FALSE(bad_base);
    EXPECT_EQ(bad_base.error().kind(), AppError::Kind::Invalid);
    EXPECT_EQ(bad_base.error().display().rfind("invalid argument: base 'nope' is not a valid rev: ", 0), 0u)
        << bad_base.error().display();
    auto bad_head = git_diff_tree(repo.str(), "HEAD", " x ");
    ASSERT_FALSE(bad_head);
    EXPECT_EQ(bad_head.error().display().rfind("invalid argument: head ' x ' is not a valid rev: ", 0), 0u);
}

TEST(GitFilePendingDiffText, StagedUnstagedUntrackedAndUnborn) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("new.txt", "a\nb\n");
    repo.git({"add", "new.txt"});
    // Unborn HEAD: the staged side compares with the empty tree.
    EXPECT_EQ(*git_file_pending_diff_text(repo.str(), "new.txt", true), "+a\n+b\n");
    repo.commit("first");
    repo.write("new.txt", "a\nB\n");
    repo.write("untracked.txt", "u\n");
    EXPECT_EQ(*git_file_pending_diff_text(repo.str(), "new.txt", false), " a\n-b\n+B\n");
    EXPECT_EQ(*git_file_pending_diff_text(repo.str(), "new.txt", true), "");
    EXPECT_EQ(*git_file_pending_diff_text(repo.str(), "untracked.txt", false), "");
    EXPECT_EQ(*git_file_pending_diff_text(repo.str(), "untracked.txt", true), "");
    // No final line feed: the end-of-file marker is dropped.
    repo.write("new.txt", "a\nB");
    EXPECT_EQ(*git_file_pending_diff_text(repo.str(), "new.txt", false), " a\n-b\n+B");
}

TEST(GitFilePendingDiffText, StopsNearSixtyThousandBytesAtALineEnd) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("big.txt", "");
    repo.commit("empty");
    std::string big;
    for (int i = 0; i < 100000; ++i)
        big += "line " + std::to_string(i) + "\n";
    repo.write("big.txt", big);
    auto text = git_file_pending_diff_text(repo.str(), "big.txt", false);
    ASSERT_TRUE(text);
    EXPECT_GT(text->size(), 59999u);
    EXPECT_LT(text->size(), 60020u);
    EXPECT_EQ(text->back(), '\n');
    // The last line appended started at or before byte 59,999.
    std::size_t last = text->rfind('+', text->size() - 2);
    EXPECT_LE(last, 59999u);
}

TEST(StatusEntryFromDelta, EachKindOfDelta) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("mod.txt", "1\n");
    repo.write("del.txt", "d\n");
    repo.write("ren.txt", "a rename needs enough text\nto be found similar\nby the detector\n");
    repo.commit("base");
    repo.write("mod.txt", "2\n");
    repo.remove("del.txt");
    repo.git({"mv", "ren.txt", "renamed.txt"});
    repo.write("add.txt", "n\n");
    repo.commit("change");

    auto r = git_open_repo(repo.str());
    ASSERT_TRUE(r);
    git_object *a = nullptr, *b = nullptr;
    ASSERT_EQ(git_revparse_single(&a, r->get(), "HEAD~1^{tree}"), 0);
    ASSERT_EQ(git_revparse_single(&b, r->get(), "HEAD^{tree}"), 0);
    Object oa(a), ob(b);
    git_diff* raw = nullptr;
    ASSERT_EQ(
        git_diff_tree_to_tree(&raw, r->get(), reinterpret_cast<git_tree*>(a), reinterpret_cast<git_tree*>(b), nullptr),
        0);
    Diff diff(raw);
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    ASSERT_EQ(git_diff_find_similar(raw, &find), 0);
    std::vector<StatusEntry> entries;
    ASSERT_EQ(git_diff_foreach(raw, status_entry_collect, nullptr, nullptr, nullptr, &entries), 0);
    EXPECT_EQ(
        json::to_text(codec::encode(entries)),
        R"([{"path":"add.txt","status_code":"A ","staged":false,"unstaged":true,"is_new":true,"is_deleted":false,"is_renamed":false,"is_conflicted":false},)"
        R"({"path":"del.txt","status_code":"D ","staged":false,"unstaged":true,"is_new":false,"is_deleted":true,"is_renamed":false,"is_conflicted":false},)"
        R"({"path":"mod.txt","status_code":"M ","staged":false,"unstaged":true,"is_new":false,"is_deleted":false,"is_renamed":false,"is_conflicted":false},)"
        R"({"path":"renamed.txt","status_code":"R ","staged":false,"unstaged":true,"is_new":false,"is_deleted":false,"is_renamed":true,"is_conflicted":false}])");

    git_diff_delta typechange{};
    typechange.status = GIT_DELTA_TYPECHANGE;
    typechange.old_file.path = "old";
    EXPECT_EQ(status_entry_from_delta(typechange).status_code, "T ");
    EXPECT_EQ(status_entry_from_delta(typechange).path, "old");
    git_diff_delta untracked{};
    untracked.status = GIT_DELTA_UNTRACKED;
    EXPECT_EQ(status_entry_from_delta(untracked).status_code, "  ");
    EXPECT_EQ(status_entry_from_delta(untracked).path, "");
}

TEST(GitBinaryFilePair, RefusesTraversalBeforeReadingAnything) {
    test::TempHome home;
    for (const char* p : {"docs/../secret.png", "a..b.png", ".."}) {
        auto r = git_binary_file_pair("/definitely/not/a/repository", p, false);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), AppError::Kind::Invalid);
        EXPECT_EQ(r.error().display(), "invalid argument: path traversal rejected");
    }
}

TEST(GitBinaryFilePair, SidesSizesDimensionsAndMime) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("icon.PNG", kPng3x2);
    repo.git({"add", "icon.PNG"});
    auto staged_new = git_binary_file_pair(repo.str(), "icon.PNG", true); // unborn HEAD: no old side
    ASSERT_TRUE(staged_new) << staged_new.error().display();
    EXPECT_EQ(staged_new->original_base64, std::nullopt);
    EXPECT_EQ(staged_new->original_size, 0u);
    EXPECT_FALSE(staged_new->identical);
    EXPECT_TRUE(staged_new->differs);
    EXPECT_EQ(staged_new->modified_size, 73u);
    EXPECT_EQ(staged_new->modified_width, 3u);
    EXPECT_EQ(staged_new->modified_height, 2u);
    EXPECT_EQ(staged_new->mime, "image/png");
    EXPECT_EQ(staged_new->modified_base64->substr(0, 12), "iVBORw0KGgoA");
    repo.commit("png");

    repo.write("icon.PNG", bmp(5, 4));
    auto unstaged = git_binary_file_pair(repo.str(), "icon.PNG", false);
    ASSERT_TRUE(unstaged);
    EXPECT_EQ(unstaged->original_width, 3u);
    EXPECT_EQ(unstaged->modified_width, 5u);
    EXPECT_EQ(unstaged->modified_height, 4u);
    EXPECT_TRUE(unstaged->differs);
    EXPECT_TRUE(git_binary_file_pair(repo.str(), "icon.PNG", true)->identical);

    // A clean file: both sides equal; bytes that are no image have no dimensions.
    repo.write("notes.txt", "abc");
    repo.commit("notes");
    auto same = git_binary_file_pair(repo.str(), "notes.txt", false);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->identical);
    EXPECT_FALSE(same->differs);
    EXPECT_EQ(same->original_base64, std::optional<std::string>("YWJj"));
    EXPECT_EQ(same->original_width, std::nullopt);
    EXPECT_EQ(same->mime, "application/octet-stream");
    // Neither side anywhere: identical, both null.
    auto none = git_binary_file_pair(repo.str(), "missing.gif", false);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->identical);
    EXPECT_EQ(none->modified_base64, std::nullopt);
}

TEST(BinaryPairMime, ByLastExtension) {
    struct Case {
        const char* path;
        const char* mime;
    } cases[] = {{"a.png", "image/png"},     {"b.JPG", "image/jpeg"},
                 {"c.jpeg", "image/jpeg"},   {"d.gif", "image/gif"},
                 {"e.bmp", "image/bmp"},     {"f.ico", "image/x-icon"},
                 {"g.svg", "image/svg+xml"}, {"h.webp", "image/webp"},
                 {"i.avif", "image/avif"},   {"x.png.txt", "application/octet-stream"},
                 {"png", "image/png"},       {"Makefile", "application/octet-stream"}};
    for (const auto& c : cases)
        EXPECT_EQ(binary_pair_mime(c.path), c.mime) << c.path;
    EXPECT_EQ(image_dimensions("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\"/>"), std::nullopt);
    EXPECT_EQ(image_dimensions(kPng3x2.substr(0, 40)), std::nullopt); // truncated: does not decode
}

TEST(GitIndexBlobBytes, StageZeroEntryOrNothing) {
    test::TempHome home;
    test::TestRepo repo;
    repo.write("a.txt", "staged");
    repo.git({"add", "a.txt"});
    repo.write("a.txt", "working");
    EXPECT_EQ(*git_index_blob_bytes(repo.str(), "a.txt"), std::optional<std::string>("staged"));
    EXPECT_EQ(*git_index_blob_bytes(repo.str(), "b.txt"), std::nullopt);
    EXPECT_EQ(git_index_blob_bytes((repo.path() / "nope").string(), "a.txt").error().kind(),
              AppError::Kind::RepoNotFound);
}

} // namespace
} // namespace orv::git
