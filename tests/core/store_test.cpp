#include "core/store.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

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

TEST_F(StoreFixture, ReplaceKeepsTheCacheWhenTheWriteFails) {
    write_file(file, R"({"version": 1})");
    Store<Counter> s(path_fn(), options(false));
    ASSERT_EQ(s.snapshot().version, 1u);
    fs::create_directories(fs::path(file.string() + ".tmp")); // the temporary file cannot be created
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
    write_file(file, R"({"version": 2})");
    EXPECT_EQ(s.snapshot().version, 1u) << "the file is read once";
    ASSERT_TRUE(s.reload());
    EXPECT_EQ(s.snapshot().version, 2u);
    write_file(file, "not json");
    EXPECT_FALSE(s.reload());
    EXPECT_EQ(s.snapshot().version, 2u);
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
    EXPECT_FALSE(fs::exists(dir / "f.txt.tmp"));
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
