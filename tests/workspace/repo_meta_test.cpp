#include "workspace/repo_meta.hpp"

#include "core/user_error.hpp"
#include "fixture.hpp"

namespace orv::workspace::test {
namespace {

using RepoMetaTest = WorkspaceFixture;

const std::string kDefaultRecord = R"({"tags":[],"color":null,"icon":null,"notes":"","todos":[],"journal":[],)"
                                   R"("pins":[],"focus_seconds":0,"last_focused_ts":null})";

Json tag_req(const std::string& path, const std::string& tag) { return {{"req", {{"path", path}, {"tag", tag}}}}; }

TEST_F(RepoMetaTest, AnUnknownPathReadsAsTheDefaultRecordAndCreatesNothing) {
    EXPECT_EQ(json::to_text(ok("repo_meta_get", {{"path", "/r"}})), kDefaultRecord);
    auto many = ok("repo_meta_get_many", {{"paths", {"/b", "/a", "/b"}}});
    EXPECT_EQ(json::to_text(many), R"({"/a":)" + kDefaultRecord + R"(,"/b":)" + kDefaultRecord + "}");
    EXPECT_EQ(ok("repo_meta_get_many", {{"paths", Json::array()}}), Json::object());
    EXPECT_EQ(file_json()["repo_meta"], Json::object());
}

TEST_F(RepoMetaTest, TagsAreTrimmedKeptOnceAndComparedExactly) {
    EXPECT_EQ(ok("repo_meta_tag_add", tag_req("/r", "  work \n"))["tags"], Json({"work"}));
    auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    EXPECT_EQ(ok("repo_meta_tag_add", tag_req("/r", "work"))["tags"], Json({"work"}));
    EXPECT_GT(fs::last_write_time(file), old) << "saved even when unchanged";
    EXPECT_EQ(ok("repo_meta_tag_add", tag_req("/r", "WORK"))["tags"], Json({"work", "WORK"}));

    // Removal takes the text as given: surrounding spaces do not match the stored tag.
    EXPECT_EQ(ok("repo_meta_tag_remove", tag_req("/r", " work "))["tags"], Json({"work", "WORK"}));
    EXPECT_EQ(ok("repo_meta_tag_remove", tag_req("/r", "work"))["tags"], Json({"WORK"}));
    // A path never seen gets an empty record from a removal.
    EXPECT_EQ(json::to_text(ok("repo_meta_tag_remove", tag_req("/new", "x"))), kDefaultRecord);
    EXPECT_TRUE(file_json()["repo_meta"].contains("/new"));
}

TEST_F(RepoMetaTest, LimitsCountBytesAndTheirMessagesReachTheWindow) {
    struct Case {
        const char* command;
        Json req;
        const char* error; // empty when accepted
    };
    const std::string three_byte = "\xe2\x82\xac"; // one character, three bytes
    std::string tag22;
    for (int i = 0; i < 22; ++i)
        tag22 += three_byte;
    for (const auto& c : std::vector<Case>{
             {"repo_meta_tag_add", {{"path", "/r"}, {"tag", std::string(64, 'a')}}, ""},
             {"repo_meta_tag_add", {{"path", "/r"}, {"tag", std::string(65, 'a')}}, "tag must be 64 chars or fewer"},
             {"repo_meta_tag_add", {{"path", "/r"}, {"tag", tag22}}, "tag must be 64 chars or fewer"},
             {"repo_meta_tag_add", {{"path", "/r"}, {"tag", " \t\u3000"}}, "tag must not be empty"},
             {"repo_color_set", {{"path", "/r"}, {"color", std::string(32, 'c')}}, ""},
             {"repo_color_set",
              {{"path", "/r"}, {"color", std::string(33, 'c')}},
              "color must be 32 chars or fewer (e.g. '#abcdef' or a token name)"},
             {"repo_icon_set", {{"path", "/r"}, {"icon", std::string(2048, 'i')}}, ""},
             {"repo_icon_set",
              {{"path", "/r"}, {"icon", std::string(2049, 'i')}},
              "icon must be 2048 chars or fewer (emoji, lucide id, or data URL)"},
             {"repo_notes_set", {{"path", "/r"}, {"notes", std::string(200'000, 'n')}}, ""},
             {"repo_notes_set",
              {{"path", "/r"}, {"notes", std::string(200'001, 'n')}},
              "notes must be 200,000 chars or fewer; consider linking an external doc"},
         }) {
        auto r = call(c.command, {{"req", c.req}});
        if (std::string(c.error).empty())
            EXPECT_TRUE(r.ok) << c.command << " " << r.value.dump().substr(0, 200);
        else
            EXPECT_EQ(r.value, Json(user_error_string(AppError::invalid(c.error)))) << c.command;
    }
}

TEST_F(RepoMetaTest, ColourIconAndNotesAreStoredAsGiven) {
    EXPECT_EQ(ok("repo_color_set", {{"req", {{"path", "/r"}, {"color", ""}}}})["color"], Json(""));
    EXPECT_EQ(ok("repo_icon_set", {{"req", {{"path", "/r"}, {"icon", "   "}}}})["icon"], Json("   "));
    EXPECT_EQ(ok("repo_color_set", {{"req", {{"path", "/r"}}}})["color"], Json(nullptr));
    auto m = ok("repo_notes_set", {{"req", {{"path", "/r"}, {"notes", " n "}}}});
    EXPECT_EQ(m["notes"], Json(" n "));
    EXPECT_EQ(m["icon"], Json("   "));
    EXPECT_EQ(file_json()["repo_meta"]["/r"]["notes"], Json(" n "));
}

TEST_F(RepoMetaTest, PathsAreKeysExactlyAsGivenInByteOrder) {
    for (const char* p : {"C:\\r", "C:/r", "c:/r", "C:/r/", ""})
        ok("repo_meta_tag_add", tag_req(p, p[0] ? p : "empty"));
    std::vector<std::string> keys;
    const Json stored = file_json();
    for (const auto& [k, v] : stored["repo_meta"].items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "C:/r", "C:/r/", "C:\\r", "c:/r"}));
}

TEST_F(RepoMetaTest, BulkTaggingCountsChangedRecordsAndSavesOnce) {
    Json add = {{"op", {{"repos", {"/a", "/b", "/a"}}, {"tag", std::string(100, 't')}, {"remove", false}}}};
    EXPECT_EQ(ok("repo_meta_bulk_tag", add), Json(2)) << "no length limit; a repeated path counts once";
    ok("repo_meta_tag_add", tag_req("/c", "x"));
    Json remove = {
        {"op", {{"repos", {"/a", "/c", "/d"}}, {"tag", " " + std::string(100, 't') + " "}, {"remove", true}}}};
    EXPECT_EQ(ok("repo_meta_bulk_tag", remove), Json(1));
    EXPECT_EQ(ok("repo_meta_get", {{"path", "/b"}})["tags"].size(), 1u);
    EXPECT_TRUE(file_json()["repo_meta"].contains("/d")) << "removal creates the record";
    EXPECT_EQ(ok("repo_meta_bulk_tag", {{"op", {{"repos", Json::array()}, {"tag", "x"}, {"remove", false}}}}), Json(0));
    EXPECT_EQ(err("repo_meta_bulk_tag", {{"op", {{"repos", {"/a"}}, {"tag", "  "}, {"remove", false}}}}),
              "invalid argument: tag must not be empty");
}

TEST_F(RepoMetaTest, ArgumentsAreDecodedBeforeAnyWork) {
    for (const auto& [cmd, payload, text] : std::vector<std::tuple<std::string, Json, std::string>>{
             {"repo_meta_get", Json::object(),
              "invalid args `path` for command `repo_meta_get`: command repo_meta_get missing required key path"},
             {"repo_meta_tag_add",
              {{"req", {{"path", "/r"}}}},
              "invalid args `req` for command `repo_meta_tag_add`: missing field `tag`"},
             {"repo_meta_bulk_tag",
              {{"op", {{"repos", {"/a"}}, {"tag", "x"}}}},
              "invalid args `op` for command `repo_meta_bulk_tag`: missing field `remove`"},
             {"repo_notes_set",
              {{"req", {{"path", "/r"}, {"notes", nullptr}}}},
              "invalid args `req` for command `repo_notes_set`: invalid type: null, expected a string"},
         })
        EXPECT_EQ(err(cmd, payload), text);
    EXPECT_FALSE(fs::exists(file)) << "no command touched the store";
}

TEST_F(RepoMetaTest, AFailedSaveReportsItsErrorAndKeepsTheChangeInMemory) {
    ok("repo_meta_get", {{"path", "/r"}});
    block_saves();
    EXPECT_EQ(err("repo_meta_tag_add", tag_req("/r", "kept")), "io error: Is a directory (os error 21");
    EXPECT_EQ(ok("repo_meta_get", {{"path", "/r"}})["tags"], Json({"kept"}));
    unblock_saves();
    ok("repo_notes_set", {{"req", {{"path", "/other"}, {"notes", "n"}}}});
    EXPECT_EQ(file_json()["repo_meta"]["/r"]["tags"], Json({"kept"})) << "the next save writes it";
}

TEST_F(RepoMetaTest, StoredRecordsReadWithDefaultsAndRefuseNullNotes) {
    write_file(file, R"({"repo_meta": {"/r": {"tags": ["a"], "extra": 1}}})");
    auto m = ok("repo_meta_get", {{"path", "/r"}});
    EXPECT_EQ(m["tags"], Json({"a"}));
    EXPECT_EQ(m["focus_seconds"], Json(0));

    workspace_store().reset();
    write_file(file, R"({"repo_meta": {"/r": {"notes": null}}})");
    auto r = workspace_store_load();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "json error: invalid type: null, expected a string at line 1 column 35");
}

} // namespace
} // namespace orv::workspace::test
