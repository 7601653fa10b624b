// The workspace commands through the real program: every call is a process of its own, so
// what one call changes must come back from the file.
#include <gtest/gtest.h>

#include "core/json.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::workspace::test {
namespace {

using orv::test::read_file;
using orv::test::run_program;
using orv::test::TempHome;
using orv::test::write_file;

TEST(WorkspaceProgram, ChangesRoundTripThroughTheFile) {
    TempHome home;
    auto tag = run_program({"call", "repo_meta_tag_add", R"({"req": {"path": "/r", "tag": " t "}})"});
    ASSERT_EQ(tag.code, 0) << tag.err;
    EXPECT_EQ(tag.out, R"({"tags":["t"],"color":null,"icon":null,"notes":"","todos":[],"journal":[],"pins":[],)"
                       R"("focus_seconds":0,"last_focused_ts":null})"
                       "\n");
    auto todo = run_program({"call", "repo_todo_add", R"({"path": "/r", "body": "write tests"})"});
    ASSERT_EQ(todo.code, 0) << todo.err;

    auto exported = run_program({"call", "workspace_export_json"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const auto doc = Json::parse(exported.out).get<std::string>();
    EXPECT_NE(doc.find("\"write tests\""), std::string::npos);

    const auto file = home.config() / "orvane" / "workspace.json";
    write_file(file, "{\"workspaces\": oops");
    Json req = {{"req", {{"json", doc}, {"replace", true}}}};
    auto imported = run_program({"call", "workspace_import_json", req.dump()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // The log (standard error) says where the damaged file went; standard output is the answer.
    EXPECT_NE(imported.err.find("kept the unreadable " + file.string() + " as " + file.string() + ".unreadable\n"),
              std::string::npos)
        << imported.err;
    EXPECT_EQ(imported.out.substr(imported.out.size() - 2), "1\n");
    EXPECT_EQ(read_file(file.string() + ".unreadable"), "{\"workspaces\": oops");

    auto meta = run_program({"call", "repo_meta_get", R"({"path": "/r"})"});
    ASSERT_EQ(meta.code, 0);
    auto m = Json::parse(meta.out);
    EXPECT_EQ(m["tags"], Json({"t"}));
    EXPECT_EQ(m["todos"][0]["body"], "write tests");

    auto bad =
        run_program({"call", "repo_todo_remove", R"({"path": "/r", "id": "todo-00000000000000000000000000000000"})"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, "invalid argument: todo `todo-` not found\n");
}

} // namespace
} // namespace orv::workspace::test
