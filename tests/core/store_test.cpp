#include "core/store.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace orv {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

struct Counter {
    std::uint32_t version = 0;
    std::string note;
    bool operator==(const Counter&) const = default;
};
ORV_RECORD(Counter, field("version", &Counter::version), field("note", &Counter::note).defaulted());

struct StoreFixture : ::testing::Test {
    TempDir dir{"orv-store"};
    fs::path file = dir / "counter.json";

    Store<Counter>::PathFn path_fn() {
        return [p = file]() -> Result<fs::path> { return p; };
    }
    store::Options<Counter> options(bool write_default, bool keep_unreadable = false) {
        store::Options<Counter> o;
        o.make_default = [] { return Counter{1, "default"}; };
        o.fallback = [] { return Counter{0, "fallback"}; };
        o.write_default = write_default;
        o.keep_unreadable = keep_unreadable;
        return o;
    }
};

TEST_F(StoreFixture, MissingFileGivesTheDefaultAndWritesItOnlyWhenAsked) {
    Store<Counter> quiet(path_fn(), options(false));
    EXPECT_EQ(quiet.snapshot(), (Counter{1, "default"}));
    EXPECT_FALSE(fs::exists(file));

    Store<Counter> writing(path_fn(), options(true));
    EXPECT_EQ(writing.snapshot(), (Counter{1, "default"}));
    EXPECT_EQ(read_file(file), "{\n  \"version\": 1,\n  \"note\": \"default\"\n}");
}

TEST_F(StoreFixture, WriteSavesUnderTheLockAndFalseMeansNothingChanged) {
    write_file(file, R"({"version": 4})");
    Store<Counter> s(path_fn(), options(false));
    ASSERT_TRUE(s.write([](Counter& c) { c.version = 5; }));
    EXPECT_EQ(read_file(file), "{\n  \"version\": 5,\n  \"note\": \"\"\n}");

    write_file(file, "left alone");
    ASSERT_TRUE(s.write([](Counter& c) {
        c.note = "memory only";
        return false;
    }));
    EXPECT_EQ(read_file(file), "left alone");
    EXPECT_EQ(s.snapshot().note, "memory only");
}

TEST_F(StoreFixture, UnreadableFileFallsBackAndIsKeptAsideBeforeTheFirstSave) {
    write_file(file, R"({"version": 2, "version": 3})");
    Store<Counter> s(path_fn(), options(true, true));
    EXPECT_EQ(s.snapshot(), (Counter{0, "fallback"}));
    EXPECT_EQ(read_file(file), R"({"version": 2, "version": 3})") << "a failed load never rewrites the file";

    ASSERT_TRUE(s.write([](Counter& c) { c.version = 9; }));
    EXPECT_EQ(read_file(fs::path(file.string() + ".unreadable")), R"({"version": 2, "version": 3})");
    EXPECT_EQ(s.load_from_disk()->version, 9u);

    // Damaged a second time: the first damaged copy stays and the second takes the next name.
    write_file(file, "{");
    Store<Counter> again(path_fn(), options(true, true));
    ASSERT_TRUE(again.write([](Counter& c) { c.version = 10; }));
    EXPECT_EQ(read_file(fs::path(file.string() + ".unreadable")), R"({"version": 2, "version": 3})");
    EXPECT_EQ(read_file(fs::path(file.string() + ".unreadable.1")), "{");
}

TEST_F(StoreFixture, LoadFromDiskReportsTheReaderErrors) {
    struct Case {
        std::string text;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"version": 1, "version": 2})", "json error: duplicate field `version` at line 1 column 24"},
             {R"({"version": 1} x)", "json error: trailing characters at line 1 column 16"},
             {"", "json error: EOF while parsing a value at line 1 column 0"},
             {"{\"note\": \"\xff\"}", "io error: stream did not contain valid UTF-8"},
         }) {
        write_file(file, c.text);
        Store<Counter> s(path_fn(), options(false));
        auto r = s.load_from_disk();
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().display(), c.error) << c.text;
    }
}

// A writer killed mid-save leaves its temporary file; the next save under the lock removes it
// and leaves every other file of the folder alone.
TEST_F(StoreFixture, ASaveRemovesTemporaryFilesLeftByAKilledWriter) {
    write_file(dir / "counter.json.tmp.Ab3xQ9", "half");
    write_file(dir / "counter.json.tmp.keep", "not one of ours");
    write_file(dir / "other.json.tmp.Ab3xQ9", "another store's");
    Store<Counter> s(path_fn(), options(false));
    ASSERT_TRUE(s.write([](Counter& c) { c.version = 1; }));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"counter.json", "counter.json.lock", "counter.json.tmp.keep",
                                            "other.json.tmp.Ab3xQ9"}));
}

TEST_F(StoreFixture, ReplaceKeepsTheCacheWhenTheWriteFails) {
    write_file(file, R"({"version": 1})");
    Store<Counter> s(path_fn(), options(false));
    ASSERT_EQ(s.snapshot().version, 1u);
    fs::create_directories(fs::path(file.string() + ".lock")); // the file cannot be locked for the write
    auto r = s.replace(Counter{2, ""});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), AppError::Kind::Io);
    EXPECT_EQ(s.snapshot().version, 1u);
    EXPECT_EQ(read_file(file), R"({"version": 1})");
}

TEST_F(StoreFixture, ReloadReplacesTheCacheOnlyOnSuccess) {
    write_file(file, R"({"version": 1})");
    Store<Counter> s(path_fn(), options(false));
    ASSERT_EQ(s.snapshot().version, 1u);
    ASSERT_TRUE(write_file_atomic(file, R"({"version": 2})"));
    ASSERT_TRUE(s.reload());
    EXPECT_EQ(s.snapshot().version, 2u);
    write_file(file, "not json");
    EXPECT_FALSE(s.reload());
}

// Another process leaves a damaged file after this one read a good one: the next change treats
// it as a first load would, keeps it aside and applies to the fallback.
TEST_F(StoreFixture, ADamagedFileFoundOnRereadIsKeptAside) {
    write_file(file, R"({"version": 4})");
    Store<Counter> s(path_fn(), options(false, true));
    ASSERT_EQ(s.snapshot().version, 4u);
    ASSERT_TRUE(write_file_atomic(file, "{ torn"));
    ASSERT_TRUE(s.write([](Counter& c) { c.note = "changed"; }));
    EXPECT_EQ(read_file(fs::path(file.string() + ".unreadable")), "{ torn");
    EXPECT_EQ(*s.load_from_disk(), (Counter{0, "changed"}));
}

struct Items {
    std::vector<std::string> items;
};
ORV_RECORD(Items, field("items", &Items::items).defaulted());

Store<Items>::PathFn fixed_path(const fs::path& p) {
    return [p]() -> Result<fs::path> { return p; };
}

// Two stores of one file stand for two processes: each sees the other's changes on its next
// read, and a write applies to the file as it is now, not to an older cached copy.
TEST(StoreAcrossProcesses, ReadsSeeAndWritesMergeTheOthersChanges) {
    TempDir dir("orv-store-two");
    auto file = dir / "items.json";
    Store<Items> a(fixed_path(file)), b(fixed_path(file));
    ASSERT_TRUE(a.snapshot().items.empty());
    ASSERT_TRUE(b.write([](Items& v) { v.items.push_back("from b"); }));
    EXPECT_EQ(a.snapshot().items, std::vector<std::string>{"from b"});
    ASSERT_TRUE(b.write([](Items& v) { v.items.push_back("b again"); }));
    ASSERT_TRUE(a.write([](Items& v) { v.items.push_back("from a"); }));
    EXPECT_EQ(codec::decode_text<Items>(read_file(file))->items,
              (std::vector<std::string>{"from b", "b again", "from a"}));

    // Replacements of the same size in quick succession are each noticed.
    for (int i = 0; i < 200; ++i) {
        const std::string v(1, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(b.replace(Items{{v}}));
        ASSERT_EQ(a.snapshot().items, std::vector<std::string>{v}) << i;
    }
}

// Processes that each hold a copy read before the others' changes add to one file at once:
// no write fails, no change is lost and the file parses after every round.
TEST(StoreAcrossProcesses, ConcurrentWritersLoseNothing) {
    TempDir dir("orv-store-procs");
    auto file = dir / "items.json";
    constexpr int kProcs = 6, kEach = 40;
    for (int round = 0; round < 3; ++round) {
        fs::remove(file);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcs; ++p) {
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                Store<Items> s(fixed_path(file));
                (void)s.snapshot();
                int failed = 0;
                for (int i = 0; i < kEach; ++i)
                    if (!s.write([&](Items& v) { v.items.push_back(std::to_string(p) + "-" + std::to_string(i)); }))
                        ++failed;
                ::_exit(failed == 0 ? 0 : 1);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        auto decoded = codec::decode_text<Items>(read_file(file));
        ASSERT_TRUE(decoded) << "round " << round << ": " << decoded.error().text();
        std::set<std::string> got(decoded->items.begin(), decoded->items.end());
        EXPECT_EQ(got.size(), std::size_t{kProcs * kEach}) << "round " << round;
        EXPECT_EQ(decoded->items.size(), got.size());
    }
}

TEST(JsonLinesFormat, RoundTripsAndNamesTheBadLine) {
    store::JsonLinesFormat<Counter> f;
    std::vector<Counter> v{{1, "a"}, {2, "b\nc"}};
    auto text = f.encode(v);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"version\":1,\"note\":\"a\"}\n{\"version\":2,\"note\":\"b\\nc\"}\n");
    EXPECT_EQ(*f.decode(*text + "\n"), v);
    auto bad = f.decode("{\"version\":1}\n{\"version\":\"x\"}\n");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display(),
              "json error: line 2: invalid type: string \"x\", expected u32 at line 1 column 14");
}

TEST(WriteFileAtomic, ReplacesTheFileKeepsItsModeAndLeavesNoTemporaryFile) {
    TempDir dir("orv-atomic");
    auto target = dir / "f.txt";
    write_file(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(write_file_atomic(target, "new"));
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary file";
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    auto missing = write_file_atomic(dir / "no-such-folder" / "f.txt", "x");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "io error: No such file or directory (os error 2)");
}

// A child process rewrites a large store file over and over and is killed at a random moment;
// whatever the moment, the file must hold one complete version.
TEST(WriteFileAtomic, SurvivesAKillAtAnyMomentWithACompleteVersion) {
    TempDir dir("orv-atomic-kill");
    auto target = dir / "store.json";
    constexpr std::size_t kPayload = 2 << 20;
    std::vector<std::string> versions;
    for (std::uint32_t v = 0; v < 8; ++v)
        versions.push_back(
            json::to_pretty(codec::encode(Counter{v, std::string(kPayload, static_cast<char>('a' + v))})));
    ASSERT_TRUE(write_file_atomic(target, versions[0]));

    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay_us(0, 40'000);
    for (int round = 0; round < 25; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::size_t i = 1;; ++i)
                (void)write_file_atomic(target, versions[i % versions.size()]);
        }
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        auto decoded = codec::decode_text<Counter>(read_file(target));
        ASSERT_TRUE(decoded) << "round " << round << ": " << decoded.error().text();
        ASSERT_LT(decoded->version, versions.size());
        EXPECT_EQ(decoded->note, std::string(kPayload, static_cast<char>('a' + decoded->version)));
    }
}

} // namespace
} // namespace orv
