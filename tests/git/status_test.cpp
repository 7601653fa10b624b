#include "git/status.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/status_scan.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

namespace fs = std::filesystem;
using test::TestRepo;

using PathCodes = std::vector<std::pair<std::string, std::string>>;

std::string utf8_or_empty(std::string p) { return text::is_valid_utf8(p) ? p : std::string(); }

// Sets every working file to an old time and refreshes the index, so that the index's stat
// data is not racy and an unchanged file is recognised by its stat data alone.
void age_tree(const TestRepo& repo) {
    timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
    for (auto it = fs::recursive_directory_iterator(repo.path()); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".git") {
            it.disable_recursion_pending();
            continue;
        }
        ::utimensat(AT_FDCWD, it->path().c_str(), old, AT_SYMLINK_NOFOLLOW);
    }
    (void)repo.try_git({"update-index", "-q", "--refresh"});
}

// git's own view: (path, two-character code) of every changed path, and the conflicted paths.
struct GitView {
    PathCodes codes;
    std::vector<std::string> conflicted;
};

GitView git_view(const TestRepo& repo) {
    std::string out = repo.git({"status", "--porcelain=v2", "-z", "--untracked-files=all"});
    std::vector<std::string> tokens;
    for (auto t : text::split(out, '\0'))
        if (!t.empty()) tokens.emplace_back(t);
    auto after_fields = [](const std::string& line, int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i)
            at = line.find(' ', at) + 1;
        return line.substr(at);
    };
    auto code = [](const std::string& line) {
        std::string c = line.substr(2, 2);
        std::replace(c.begin(), c.end(), '.', ' ');
        return c;
    };
    std::vector<std::pair<std::string, std::string>> raw;
    GitView v;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t[0] == '1') raw.emplace_back(after_fields(t, 8), code(t));
        if (t[0] == '2') raw.emplace_back(tokens[++i], code(t)); // listed under the name before
        if (t[0] == 'u') v.conflicted.push_back(utf8_or_empty(after_fields(t, 10)));
        if (t[0] == '?') {
            // A path removed from the index but kept on disk is one entry for libgit2.
            std::string p = t.substr(2);
            auto same = std::find_if(raw.begin(), raw.end(), [&](const auto& r) { return r.first == p; });
            if (same != raw.end())
                same->second[1] = '?';
            else
                raw.emplace_back(p, " ?");
        }
    }
    for (auto& [p, c] : raw)
        v.codes.emplace_back(utf8_or_empty(p), c);
    std::sort(v.codes.begin(), v.codes.end());
    std::sort(v.conflicted.begin(), v.conflicted.end());
    return v;
}

GitView our_view(const StatusSummary& s) {
    GitView v;
    for (const auto* list : {&s.staged, &s.unstaged, &s.untracked})
        for (const auto& e : *list)
            v.codes.emplace_back(e.path, e.status_code);
    std::sort(v.codes.begin(), v.codes.end());
    v.codes.erase(std::unique(v.codes.begin(), v.codes.end()), v.codes.end());
    for (const auto& e : s.conflicted)
        v.conflicted.push_back(e.path);
    std::sort(v.conflicted.begin(), v.conflicted.end());
    return v;
}

std::string dump(const std::vector<RawStatus>& v) {
    std::string out;
    for (const auto& r : v)
        out += std::to_string(r.status) + " " + r.path + " " + r.renamed_to + "\n";
    return out;
}

// The scan must give exactly libgit2's whole-tree answer, for both listings that use it.
void expect_scan_matches_libgit2(const TestRepo& repo, const std::string& what, bool scanned = true) {
    auto opened = git_open_repo(repo.str());
    ASSERT_TRUE(opened);
    unsigned summary_flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX |
                             GIT_STATUS_OPT_RENAMES_INDEX_TO_WORKDIR;
    for (unsigned flags : {kWorkingTreeStatusFlags, summary_flags}) {
        StatusScanStats stats;
        auto fast = read_status(opened->get(), flags, {0, false, &stats});
        auto whole = read_status(opened->get(), flags, {0, true});
        ASSERT_TRUE(fast && whole) << what;
        EXPECT_EQ(stats.scanned, scanned) << what;
        EXPECT_EQ(dump(*fast), dump(*whole)) << what << " flags " << flags;
    }
}

void expect_agrees_with_git(const TestRepo& repo, const std::string& what, bool scanned = true) {
    auto ours = git_status_entries(repo.str(), {0});
    ASSERT_TRUE(ours) << ours.error().display();
    auto mine = our_view(*ours);
    auto git = git_view(repo);
    EXPECT_EQ(mine.codes, git.codes) << what;
    EXPECT_EQ(mine.conflicted, git.conflicted) << what;
    expect_scan_matches_libgit2(repo, what, scanned);
}

const StatusEntry* find(const std::vector<StatusEntry>& list, const std::string& path) {
    auto it = std::find_if(list.begin(), list.end(), [&](const StatusEntry& e) { return e.path == path; });
    return it == list.end() ? nullptr : &*it;
}

TEST(GitStatusEntries, PlacesEveryKindOfChangeAsGitSeesIt) {
    test::TempHome home;
    TestRepo repo;
    for (std::string f : {"added_then_edited.txt", "edited.txt", "staged.txt", "gone.txt", "untrack_me.txt",
                          "renamed_from.txt", "to_link.txt", "exec.sh", "dir/inner.txt"})
        repo.write(f, "original content of " + f + "\n");
    repo.write(".gitignore", "*.log\nbuild/\n");
    repo.commit("base");
    age_tree(repo);

    repo.write("added_then_edited2.txt", "new\n");
    repo.git({"add", "added_then_edited2.txt"});
    repo.write("added_then_edited2.txt", "new, and edited again\n");
    repo.write("edited.txt", "changed\n");
    repo.write("staged.txt", "staged change\n");
    repo.git({"add", "staged.txt"});
    repo.remove("gone.txt");
    repo.git({"rm", "-q", "--cached", "untrack_me.txt"});
    repo.git({"mv", "renamed_from.txt", "renamed_to.txt"});
    repo.remove("to_link.txt");
    fs::create_symlink("edited.txt", repo.path() / "to_link.txt");
    fs::permissions(repo.path() / "exec.sh", fs::perms::owner_exec, fs::perm_options::add);
    repo.write("fresh.txt", "brand new file\n");
    repo.write("newdir/a/one.txt", "1\n");
    repo.write("newdir/two.txt", "2\n");
    repo.write("debug.log", "ignored\n");
    repo.write("build/out.o", "ignored\n");
    fs::create_directories(repo.path() / "empty_dir");

    auto s = git_status_entries(repo.str());
    ASSERT_TRUE(s) << s.error().display();

    const StatusEntry* am = find(s->staged, "added_then_edited2.txt");
    ASSERT_TRUE(am);
    EXPECT_EQ(am->status_code, "AM");
    EXPECT_TRUE(am->staged && am->unstaged && am->is_new);
    const StatusEntry* am2 = find(s->unstaged, "added_then_edited2.txt");
    ASSERT_TRUE(am2);
    EXPECT_EQ(json::to_text(codec::encode(*am)), json::to_text(codec::encode(*am2)));

    const StatusEntry* fresh = find(s->untracked, "fresh.txt");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status_code, " ?");
    EXPECT_FALSE(fresh->staged || fresh->unstaged);
    EXPECT_TRUE(fresh->is_new);
    EXPECT_TRUE(find(s->untracked, "newdir/a/one.txt") && find(s->untracked, "newdir/two.txt"));

    const StatusEntry* untracked_again = find(s->untracked, "untrack_me.txt");
    ASSERT_TRUE(untracked_again);
    EXPECT_EQ(untracked_again->status_code, "D?");
    EXPECT_TRUE(untracked_again->staged && untracked_again->is_new && untracked_again->is_deleted);
    EXPECT_FALSE(find(s->staged, "untrack_me.txt"));

    const StatusEntry* renamed = find(s->staged, "renamed_from.txt");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->status_code, "R ");
    EXPECT_TRUE(renamed->is_renamed);
    EXPECT_FALSE(find(s->staged, "renamed_to.txt"));

    const StatusEntry* gone = find(s->unstaged, "gone.txt");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status_code, " D");
    EXPECT_TRUE(gone->is_deleted);
    EXPECT_FALSE(find(s->staged, "gone.txt"));

    ASSERT_TRUE(find(s->unstaged, "to_link.txt"));
    EXPECT_EQ(find(s->unstaged, "to_link.txt")->status_code, " T");
    ASSERT_TRUE(find(s->unstaged, "exec.sh"));
    EXPECT_EQ(find(s->unstaged, "exec.sh")->status_code, " M");

    for (const auto* list : {&s->staged, &s->unstaged, &s->untracked})
        for (const auto& e : *list) {
            EXPECT_NE(e.path, "debug.log");
            EXPECT_NE(e.path.rfind("build/", 0), 0u) << e.path;
            EXPECT_NE(e.path.rfind("empty_dir", 0), 0u) << e.path;
        }
    expect_agrees_with_git(repo, "mixed changes");
}

TEST(GitStatusEntries, ConflictsAreListedOnlyAsConflicts) {
    test::TempHome home;
    TestRepo repo;
    repo.write("both.txt", "base\n");
    repo.write("deleted_by_us.txt", "base\n");
    repo.write("calm.txt", "calm\n");
    repo.commit("base");
    repo.git({"checkout", "-q", "-b", "theirs"});
    repo.write("both.txt", "theirs\n");
    repo.write("deleted_by_us.txt", "theirs edit\n");
    repo.write("added_both.txt", "theirs\n");
    repo.commit("theirs");
    repo.git({"checkout", "-q", "main"});
    repo.write("both.txt", "ours\n");
    repo.remove("deleted_by_us.txt");
    repo.write("added_both.txt", "ours\n");
    repo.write("calm.txt", "calm, staged\n");
    repo.commit("ours");
    EXPECT_NE(repo.try_git({"merge", "-q", "theirs"}).code, 0);
    age_tree(repo);

    auto s = git_status_entries(repo.str());
    ASSERT_TRUE(s) << s.error().display();
    std::vector<std::string> conflicted;
    for (const auto& e : s->conflicted) {
        conflicted.push_back(e.path);
        EXPECT_TRUE(e.is_conflicted);
        EXPECT_NE(e.status_code, "UU");
        EXPECT_FALSE(find(s->staged, e.path) || find(s->unstaged, e.path) || find(s->untracked, e.path)) << e.path;
    }
    EXPECT_EQ(conflicted, (std::vector<std::string>{"added_both.txt", "both.txt", "deleted_by_us.txt"}));
    expect_agrees_with_git(repo, "merge conflicts");
}

TEST(GitStatusEntries, SubmodulesAndLfsPointersAgreeWithGit) {
    test::TempHome home;
    TestRepo sub;
    sub.write("lib.txt", "lib\n");
    sub.commit("lib");
    TestRepo repo;
    repo.write("readme.txt", "hi\n");
    repo.write(".gitattributes", "*.bin filter=lfs diff=lfs merge=lfs -text\n");
    // LFS pointer files as git-lfs writes them; libgit2 and plain git see their text.
    auto pointer = [](const std::string& oid, int size) {
        return "version https://git-lfs.github.com/spec/v1\noid sha256:" + oid + "\nsize " + std::to_string(size) +
               "\n";
    };
    repo.write("assets/big.bin", pointer(std::string(64, 'a'), 12345));
    repo.write("assets/other.bin", pointer(std::string(64, 'b'), 99));
    repo.commit("base");
    repo.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", sub.str(), "mods/sub"});
    repo.commit("add submodule");
    age_tree(repo);
    expect_agrees_with_git(repo, "clean with submodule and pointers");
    auto clean = git_status_entries(repo.str());
    ASSERT_TRUE(clean);
    EXPECT_TRUE(clean->staged.empty() && clean->unstaged.empty() && clean->untracked.empty());

    repo.write("assets/big.bin", pointer(std::string(64, 'c'), 54321));
    test::write_file(repo.path() / "mods/sub/lib.txt", "dirty submodule\n");
    expect_agrees_with_git(repo, "edited pointer, dirty submodule");
    auto s = git_status_entries(repo.str());
    ASSERT_TRUE(s);
    ASSERT_TRUE(find(s->unstaged, "assets/big.bin"));
    ASSERT_TRUE(find(s->unstaged, "mods/sub"));
    EXPECT_EQ(find(s->unstaged, "mods/sub")->status_code, " M");
}

TEST(GitStatusEntries, DetachedHeadAndUnbornBranch) {
    test::TempHome home;
    TestRepo unborn;
    unborn.write("staged.txt", "s\n");
    unborn.write("loose.txt", "l\n");
    unborn.git({"add", "staged.txt"});
    auto u = git_status_entries(unborn.str());
    ASSERT_TRUE(u) << u.error().display();
    ASSERT_EQ(u->staged.size(), 1u);
    EXPECT_EQ(u->staged[0].status_code, "A ");
    EXPECT_EQ(u->untracked.size(), 1u);
    // Before the first commit everything in the index is staged: libgit2 walks it all.
    expect_agrees_with_git(unborn, "unborn", false);

    TestRepo repo;
    repo.write("a.txt", "1\n");
    std::string first = repo.commit("one");
    repo.write("a.txt", "2\n");
    repo.commit("two");
    repo.git({"checkout", "-q", first});
    repo.write("a.txt", "detached edit\n");
    expect_agrees_with_git(repo, "detached");
}

TEST(GitStatusEntries, NonUtf8PathsBecomeEmpty) {
    test::TempHome home;
    TestRepo repo;
    repo.write("ok.txt", "ok\n");
    repo.write("tracked-\xff.txt", "t\n");
    repo.commit("base");
    age_tree(repo);
    repo.write("tracked-\xff.txt", "changed\n");
    repo.write("caf\xe9.txt", "latin-1 name\n");
    auto s = git_status_entries(repo.str());
    ASSERT_TRUE(s) << s.error().display();
    ASSERT_EQ(s->unstaged.size(), 1u);
    EXPECT_EQ(s->unstaged[0].path, "");
    ASSERT_EQ(s->untracked.size(), 1u);
    EXPECT_EQ(s->untracked[0].path, "");
    expect_agrees_with_git(repo, "non-UTF-8 names");
}

TEST(GitStatusEntries, CleanBareAndMissingRepositories) {
    test::TempHome home;
    TestRepo repo;
    repo.write("a.txt", "a\n");
    repo.commit("base");
    auto clean = git_status_entries(repo.str());
    ASSERT_TRUE(clean);
    EXPECT_EQ(json::to_text(codec::encode(*clean)), R"({"staged":[],"unstaged":[],"untracked":[],"conflicted":[]})");

    TestRepo bare(true);
    auto b = git_status_entries(bare.str());
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().kind(), AppError::Kind::Git);
    EXPECT_NE(b.error().display().find("bare"), std::string::npos) << b.error().display();

    std::string nowhere = (repo.path() / "no-such-folder").string();
    auto m = git_status_entries(nowhere);
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().display(), "repo not found at " + nowhere);
}

TEST(GitStatusEntries, EntryJsonKeepsFieldOrder) {
    StatusEntry e = status_entry_from_flags(GIT_STATUS_INDEX_RENAMED | GIT_STATUS_WT_TYPECHANGE);
    e.path = "a/b.txt";
    EXPECT_EQ(json::to_text(codec::encode(e)),
              R"({"path":"a/b.txt","status_code":"RT","staged":true,"unstaged":true,"is_new":false,)"
              R"("is_deleted":false,"is_renamed":true,"is_conflicted":false})");
    // Renamed is tested before type change, and the conflict flag adds no character.
    EXPECT_EQ(status_entry_from_flags(GIT_STATUS_WT_RENAMED | GIT_STATUS_WT_TYPECHANGE).status_code, " R");
    EXPECT_EQ(status_entry_from_flags(GIT_STATUS_CONFLICTED).status_code, "  ");
}

// The scan stands in for libgit2's walk only where it gives the same answer; these are the
// shapes of working tree where a shortcut would most easily go wrong.
TEST(StatusScan, BoundaryShapesGiveLibgit2sAnswer) {
    test::TempHome home;
    TestRepo repo;
    for (std::string f :
         {"dir_to_file/a.txt", "dir_to_file/b/c.txt", "file_to_dir", "linked_dir/x.txt", "gone_dir/deep/y.txt",
          "keep/z.txt", "keep/w.txt", "same.txt", "x-a", "x/inner.txt", "pages/[id]/page.tsx"})
        repo.write(f, "content of " + f + "\n");
    repo.commit("base");
    age_tree(repo);
    expect_scan_matches_libgit2(repo, "clean");
    StatusScanStats stats;
    auto opened = git_open_repo(repo.str());
    ASSERT_TRUE(read_status(opened->get(), kWorkingTreeStatusFlags, {0, false, &stats}));
    EXPECT_TRUE(stats.scanned);
    EXPECT_EQ(stats.paths, 0u);

    fs::remove_all(repo.path() / "dir_to_file");
    repo.write("dir_to_file", "now a file\n");
    fs::remove(repo.path() / "file_to_dir");
    repo.write("file_to_dir/inside.txt", "now a folder\n");
    fs::remove_all(repo.path() / "linked_dir");
    repo.write("real_dir/other.txt", "not what was in linked_dir\n");
    fs::create_directory_symlink("real_dir", repo.path() / "linked_dir");
    fs::remove_all(repo.path() / "gone_dir");
    // Same size, new time: only the content can tell.
    repo.write("same.txt", "CONTENT of same.txt\n");
    // New time, same content: libgit2 hashes it and finds nothing.
    repo.write("keep/w.txt", "content of keep/w.txt\n");
    for (std::string d : {" lead", "!bang", "#hash", "trail ", "tab\there"})
        repo.write("keep/" + d + "/f.txt", "untracked in an odd folder\n");
    repo.write("pages/[id]/new.tsx", "a file in a tracked folder with a pattern-like name\n");
    repo.write("nested_repo/file.txt", "n\n");
    test::git_in(repo.path() / "nested_repo", {"init", "-q"});
    fs::create_directories(repo.path() / "keep/empty");
    expect_scan_matches_libgit2(repo, "boundary shapes");
    expect_agrees_with_git(repo, "boundary shapes");

    // Folder names that read differently as patterns go to libgit2's own walk.
    for (std::string d : {"keep/a*b", "keep/q?", "keep/[id]", "keep/back\\slash", "#top", "!top"}) {
        repo.write(d + "/f.txt", "x\n");
        expect_scan_matches_libgit2(repo, d, false);
        fs::remove_all(repo.path() / d);
    }
}

// Random edits on a tree of a few hundred files, each compared with libgit2's whole walk.
TEST(StatusScan, RandomEditsGiveLibgit2sAnswer) {
    test::TempHome home;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        TestRepo repo;
        std::vector<std::string> files;
        for (int d = 0; d < 4; ++d)
            for (int s = 0; s < 3; ++s)
                for (int f = 0; f < 12; ++f)
                    files.push_back("d" + std::to_string(d) + "/s" + std::to_string(s) + "/f" + std::to_string(f) +
                                    ".txt");
        for (int f = 0; f < 6; ++f)
            files.push_back("top" + std::to_string(f) + ".txt");
        for (const auto& f : files)
            repo.write(f, "line one of " + f + "\nline two\nline three\n");
        repo.write(".gitignore", "*.log\n");
        repo.commit("base");
        age_tree(repo);

        std::mt19937 rng(seed);
        auto pick = [&] { return files[rng() % files.size()]; };
        auto exists = [&](const std::string& f) { return fs::exists(fs::symlink_status(repo.path() / f)); };
        for (int op = 0; op < 14; ++op) {
            std::string f = pick();
            std::string dir = fs::path(f).parent_path().string();
            switch (rng() % 12) {
            case 0:
                if (fs::is_regular_file(fs::symlink_status(repo.path() / f)))
                    repo.write(f, test::read_file(repo.path() / f) + "more\n");
                break;
            case 1:
                if (exists(f)) repo.remove(f);
                break;
            case 2:
                if (!dir.empty()) fs::remove_all(repo.path() / dir);
                break;
            case 3:
                repo.write(dir + "/new" + std::to_string(op) + ".txt", "new file " + std::to_string(op));
                break;
            case 4:
                repo.write(dir + "/newdir" + std::to_string(op) + "/n.txt", "n");
                break;
            case 5:
                repo.write(dir + "/skip" + std::to_string(op) + ".log", "ignored");
                break;
            case 6:
                if (fs::is_regular_file(fs::symlink_status(repo.path() / f)))
                    fs::permissions(repo.path() / f, fs::perms::owner_exec, fs::perm_options::add);
                break;
            case 7:
                if (exists(f)) {
                    repo.remove(f);
                    fs::create_symlink("elsewhere", repo.path() / f);
                }
                break;
            case 8:
                if (exists(f)) {
                    repo.write(f, "staged\n");
                    repo.git({"add", f});
                }
                break;
            case 9:
                if (exists(f)) (void)repo.try_git({"rm", "-q", "--cached", f});
                break;
            case 10:
                if (exists(f)) (void)repo.try_git({"mv", f, f + ".moved"});
                break;
            case 11:
                if (fs::is_regular_file(fs::symlink_status(repo.path() / f)))
                    repo.write(f, test::read_file(repo.path() / f));
                break;
            }
        }
        expect_scan_matches_libgit2(repo, "seed " + std::to_string(seed));
    }
}

TEST(StashNameSuggestions, UsesTheSmallestStemsAndTodaysDate) {
    test::TempHome home;
    const std::string d = dates::iso_day(std::chrono::system_clock::now());

    TestRepo repo;
    repo.write("b.rs", "b\n");
    repo.commit("base");
    repo.write("a.txt", "a\n");
    repo.write("b.rs", "changed\n");
    repo.write("c/d.md", "d\n");
    repo.git({"add", "a.txt"});
    auto names = stash_name_suggestions(repo.str());
    EXPECT_EQ(names, (std::vector<std::string>{"wip-a-b-d", d + "-a-b-d", "wip-" + d, "checkpoint"}));

    TestRepo many;
    for (std::string f : {"alpha.txt", "Zeta.txt", "beta.tar.gz", ".gitignore", "gamma.txt"})
        many.write(f, "x\n");
    EXPECT_EQ(stash_name_suggestions(many.str())[0], "wip-.gitignore-Zeta-alpha");

    TestRepo clean;
    EXPECT_EQ(stash_name_suggestions(clean.str()), (std::vector<std::string>{"wip-" + d, "checkpoint"}));
    EXPECT_EQ(stash_name_suggestions((clean.path() / "missing").string()),
              (std::vector<std::string>{"wip-" + d, "checkpoint"}));
}

} // namespace
} // namespace orv::git
