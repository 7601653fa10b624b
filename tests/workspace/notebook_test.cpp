#include "core/dates.hpp"
#include "workspace/notebook.hpp"

#include <regex>

#include "core/user_error.hpp"
#include "fixture.hpp"

namespace orv::workspace::test {
namespace {

using NotebookTest = WorkspaceFixture;

bool is_id(const Json& v, const std::string& prefix) {
    return v.is_string() && std::regex_match(v.get<std::string>(), std::regex(prefix + "-[0-9a-f]{32}"));
}

std::string utf8_run(int chars) { // `chars` characters of three bytes each
    std::string s;
    for (int i = 0; i < chars; ++i)
        s += "\xe2\x82\xac";
    return s;
}

TEST_F(NotebookTest, TodosAreAddedTickedAndRemovedInOrder) {
    EXPECT_EQ(ok("repo_todo_list", {{"path", "/r"}}), Json::array());
    EXPECT_FALSE(file_json()["repo_meta"].contains("/r")) << "listing creates no record";

    const std::int64_t before = dates::unix_ms_now();
    auto a = ok("repo_todo_add", {{"path", "/r"}, {"body", " \n first \t"}});
    EXPECT_TRUE(is_id(a["id"], "todo"));
    EXPECT_EQ(a["body"], "first");
    EXPECT_EQ(a["done"], false);
    EXPECT_GE(a["created_ts"].get<std::int64_t>(), before);
    EXPECT_EQ(a["completed_ts"], Json(nullptr));
    auto b = ok("repo_todo_add", {{"path", "/r"}, {"body", "second"}});
    auto c = ok("repo_todo_add", {{"path", "/r"}, {"body", "third"}});
    EXPECT_NE(a["id"], b["id"]);

    auto done = ok("repo_todo_set_done", {{"path", "/r"}, {"id", b["id"]}, {"done", true}});
    EXPECT_EQ(done["done"], true);
    EXPECT_GE(done["completed_ts"].get<std::int64_t>(), a["created_ts"].get<std::int64_t>());
    auto open = ok("repo_todo_set_done", {{"path", "/r"}, {"id", b["id"]}, {"done", false}});
    EXPECT_EQ(open["completed_ts"], Json(nullptr));
    EXPECT_EQ(open["created_ts"], b["created_ts"]);

    EXPECT_EQ(ok("repo_todo_remove", {{"path", "/r"}, {"id", b["id"]}}), Json(nullptr));
    auto list = ok("repo_todo_list", {{"path", "/r"}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], a["id"]);
    EXPECT_EQ(list[1]["id"], c["id"]);
    EXPECT_EQ(file_json()["repo_meta"]["/r"]["todos"], list);
}

TEST_F(NotebookTest, UnknownIdsFailWithoutSavingAndReachTheWindowRedacted) {
    auto a = ok("repo_todo_add", {{"path", "/r"}, {"body", "x"}});
    const std::string before = read_file(file);
    const std::string id = "todo-0123456789abcdef0123456789abcdef";
    EXPECT_EQ(err("repo_todo_set_done", {{"path", "/r"}, {"id", id}, {"done", true}}),
              err("repo_todo_remove", {{"path", "/r"}, {"id", id}}));
    auto text = err("repo_todo_remove", {{"path", "/r"}, {"id", id}});
    EXPECT_EQ(text.rfind("invalid argument: todo `todo-", 0), 0u) << text;
    EXPECT_EQ(text.find("0123456789abcdef0123456789abcdef"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 11), "` not found");
    EXPECT_EQ(err("repo_pin_remove", {{"path", "/r"}, {"id", "p"}}), "invalid argument: pin `p` not found");
    EXPECT_EQ(err("repo_journal_update", {{"path", "/r"}, {"id", "j"}, {"body", "b"}}),
              "invalid argument: journal entry `j` not found");
    EXPECT_EQ(read_file(file), before);
    // The record a failed change made for a new path stays in memory for the next save.
    err("repo_pin_remove", {{"path", "/fresh"}, {"id", "p"}});
    ok("repo_todo_add", {{"path", "/r"}, {"body", "y"}});
    EXPECT_TRUE(file_json()["repo_meta"].contains("/fresh"));
}

TEST_F(NotebookTest, BodiesAndPinsAreCheckedInOrder) {
    struct Case {
        const char* command;
        Json args;
        const char* error; // empty when accepted
    };
    for (const auto& c : std::vector<Case>{
             {"repo_todo_add", {{"body", std::string(1024, 'b')}}, ""},
             {"repo_todo_add", {{"body", std::string(1025, 'b')}}, "todo body must be 1024 chars or fewer"},
             {"repo_todo_add", {{"body", utf8_run(342)}}, "todo body must be 1024 chars or fewer"},
             {"repo_todo_add", {{"body", " \n "}}, "todo body must not be empty"},
             {"repo_journal_add", {{"body", std::string(50'000, 'j')}}, ""},
             {"repo_journal_add", {{"body", std::string(50'001, 'j')}}, "journal entry must be 50,000 chars or fewer"},
             {"repo_journal_add", {{"body", "\t"}}, "journal entry body must not be empty"},
             {"repo_pin_add", {{"label", std::string(256, 'l')}, {"url", "https://" + std::string(4088, 'u')}}, ""},
             {"repo_pin_add", {{"label", std::string(257, 'l')}, {"url", "https://x"}}, "pin label/url too long"},
             {"repo_pin_add", {{"label", "l"}, {"url", "ftp://" + std::string(4091, 'u')}}, "pin label/url too long"},
             {"repo_pin_add", {{"label", " "}, {"url", "https://x"}}, "pin label and url are required"},
             {"repo_pin_add", {{"label", "l"}, {"url", "  "}}, "pin label and url are required"},
             {"repo_pin_add",
              {{"label", "l"}, {"url", "HTTPS://x"}},
              "pin url must start with http://, https://, file:// or orv://"},
             {"repo_pin_add", {{"label", "l"}, {"url", "orv://"}}, ""},
             {"repo_pin_add", {{"label", "l"}, {"url", "file:///tmp/a"}}, ""},
         }) {
        Json args = c.args;
        args["path"] = "/r";
        auto r = call(c.command, args);
        if (std::string(c.error).empty())
            EXPECT_TRUE(r.ok) << c.command << " " << r.value.dump().substr(0, 200);
        else
            EXPECT_EQ(r.value, Json(user_error_string(AppError::invalid(c.error)))) << c.command;
    }
}

TEST_F(NotebookTest, JournalEntriesKeepTheirDateAndEditBodiesAsGiven) {
    const std::string today = dates::iso_day(std::chrono::system_clock::now());
    auto e = ok("repo_journal_add", {{"path", "/r"}, {"body", " note "}});
    EXPECT_TRUE(is_id(e["id"], "j"));
    EXPECT_EQ(e["body"], "note");
    EXPECT_TRUE(e["date"] == today ||
                e["date"] == dates::iso_day(std::chrono::system_clock::now())); // midnight may pass
    EXPECT_EQ(e["updated_ts"], e["created_ts"]);
    EXPECT_EQ(
        ok("repo_journal_add", {{"path", "/r"}, {"body", "b"}, {"date", nullptr}})["date"].get<std::string>().size(),
        10u);
    EXPECT_EQ(ok("repo_journal_add", {{"path", "/r"}, {"body", "b"}, {"date", ""}})["date"], "");
    EXPECT_EQ(ok("repo_journal_add", {{"path", "/r"}, {"body", "b"}, {"date", " someday "}})["date"], " someday ");

    const std::string long_body = "  " + std::string(60'000, 'x') + "  ";
    auto u = ok("repo_journal_update", {{"path", "/r"}, {"id", e["id"]}, {"body", long_body}});
    EXPECT_EQ(u["body"], long_body);
    EXPECT_EQ(u["date"], e["date"]);
    EXPECT_EQ(u["created_ts"], e["created_ts"]);
    EXPECT_GE(u["updated_ts"].get<std::int64_t>(), e["updated_ts"].get<std::int64_t>());
    EXPECT_EQ(ok("repo_journal_update", {{"path", "/r"}, {"id", e["id"]}, {"body", ""}})["body"], "");
    EXPECT_EQ(ok("repo_meta_get", {{"path", "/r"}})["journal"].size(), 4u);
}

TEST_F(NotebookTest, PinsAreTrimmedListedAndRemovedInOrder) {
    EXPECT_EQ(ok("repo_pin_list", {{"path", "/r"}}), Json::array());
    auto a = ok("repo_pin_add", {{"path", "/r"}, {"label", " Docs "}, {"url", " https://example.org/d "}});
    EXPECT_TRUE(is_id(a["id"], "pin"));
    EXPECT_EQ(a["label"], "Docs");
    EXPECT_EQ(a["url"], "https://example.org/d");
    auto b = ok("repo_pin_add", {{"path", "/r"}, {"label", "b"}, {"url", "http://b"}});
    auto c = ok("repo_pin_add", {{"path", "/r"}, {"label", "c"}, {"url", "orv://c"}});
    ok("repo_pin_remove", {{"path", "/r"}, {"id", b["id"]}});
    EXPECT_EQ(ok("repo_pin_list", {{"path", "/r"}}), Json({a, c}));
    // The scheme message names addresses, so the window shows the redaction's general text.
    EXPECT_EQ(repo_pin_add("/r", "l", "ftp://x").error().display(),
              "invalid argument: pin url must start with http://, https://, file:// or orv://");
}

TEST_F(NotebookTest, StoredEntriesMustCarryEveryRequiredKey) {
    struct Case {
        const char* meta;
        const char* outcome; // empty when the file reads
    };
    for (const auto& c : std::vector<Case>{
             {R"({"todos": [{"id": "t", "body": "b"}]})", ""},
             {R"({"todos": [{"id": "t"}]})", "missing field `body`"},
             {R"({"journal": [{"id": "j", "date": "", "body": "", "created_ts": 1}]})", "missing field `updated_ts`"},
             {R"({"pins": [{"id": "p", "label": "l", "url": "u", "created_ts": 1, "x": 2}]})", ""},
             {R"({"pins": [{"id": "p", "label": "l", "created_ts": 1}]})", "missing field `url`"},
         }) {
        write_file(file, std::string(R"({"repo_meta": {"/r": )") + c.meta + "}}");
        auto r = workspace_store_load();
        if (std::string(c.outcome).empty()) {
            ASSERT_TRUE(r) << c.meta << " " << r.error().display();
        } else {
            ASSERT_FALSE(r) << c.meta;
            EXPECT_NE(r.error().display().find(c.outcome), std::string::npos) << r.error().display();
        }
    }
    write_file(file, R"({"repo_meta": {"/r": {"todos": [{"id": "t", "body": "b"}]}}})");
    EXPECT_EQ(json::to_text(ok("repo_todo_list", {{"path", "/r"}})),
              R"([{"id":"t","body":"b","done":false,"created_ts":0,"completed_ts":null}])");
}

TEST_F(NotebookTest, AfterAFailedSaveTheListsShowTheNewEntry) {
    ok("repo_todo_list", {{"path", "/r"}});
    block_saves();
    EXPECT_EQ(err("repo_todo_add", {{"path", "/r"}, {"body", "x"}}).rfind("io error: ", 0), 0u);
    EXPECT_EQ(err("repo_pin_add", {{"path", "/r"}, {"label", "l"}, {"url", "orv://x"}}).rfind("io error: ", 0), 0u);
    EXPECT_EQ(ok("repo_todo_list", {{"path", "/r"}}).size(), 1u);
    EXPECT_EQ(ok("repo_pin_list", {{"path", "/r"}}).size(), 1u);
}

} // namespace
} // namespace orv::workspace::test
