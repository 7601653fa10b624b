// The operation log entry as the interface hands it over: object and array forms, the
// optional keys, and the exact decoding failures.
#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "dispatch/command.hpp"
#include "repo/op_log.hpp"

namespace orv::repo {
namespace {

Json full() {
    return {{"id", "e1"},      {"ts", -5},        {"repo", "/r"},    {"op", "fetch"},  {"stage", "done"},
            {"stdout", "out"}, {"stderr", "err"}, {"exit_code", -1}, {"error", "boom"}};
}

TEST(OpLogEntry, ReadsObjectAndArrayFormsAndWritesEveryKey) {
    auto e = codec::decode_value<LogEntry>(full());
    ASSERT_TRUE(e) << e.error().message;
    EXPECT_EQ(json::to_text(codec::encode(*e)),
              R"({"id":"e1","ts":-5,"repo":"/r","op":"fetch","stage":"done","stdout":"out","stderr":"err",)"
              R"("exit_code":-1,"error":"boom"})");

    Json bare = full();
    bare.erase("exit_code");
    bare["error"] = nullptr;
    bare["unknown"] = 1;
    auto b = codec::decode_value<LogEntry>(bare);
    ASSERT_TRUE(b) << b.error().message;
    EXPECT_FALSE(b->exit_code);
    EXPECT_FALSE(b->error);
    EXPECT_EQ(codec::encode(*b)["exit_code"], nullptr);

    auto arr = codec::decode_value<LogEntry>(Json::array({"e2", 7, "/r", "push", "start", "", "", nullptr, nullptr}));
    ASSERT_TRUE(arr) << arr.error().message;
    EXPECT_EQ(arr->id, "e2");
    EXPECT_EQ(arr->ts, 7);
}

TEST(OpLogEntry, RefusesWrongTypesRangesAndMissingKeysWithTheReadersText) {
    auto with = [](const char* key, Json v) {
        Json j = full();
        j[key] = std::move(v);
        return j;
    };
    Json missing = full();
    missing.erase("repo");
    missing.erase("stdout");
    const std::pair<Json, std::string> cases[] = {
        {with("ts", 1.5), "invalid type: floating point `1.5`, expected i64"},
        {with("ts", "5"), "invalid type: string \"5\", expected i64"},
        {with("exit_code", 2147483648LL), "invalid value: integer `2147483648`, expected i32"},
        {with("error", 3), "invalid type: integer `3`, expected a string"},
        {missing, "missing field `repo`"},
    };
    for (const auto& [payload, message] : cases) {
        auto r = codec::decode_value<LogEntry>(payload);
        ASSERT_FALSE(r) << payload.dump();
        EXPECT_EQ(r.error().message, message);
    }
    auto dup = codec::decode_text<LogEntry>(
        R"({"id":"a","id":"b","ts":1,"repo":"","op":"","stage":"","stdout":"","stderr":""})");
    ASSERT_FALSE(dup);
    EXPECT_EQ(dup.error().message, "duplicate field `id`");

    // As a command argument the failure names the key and the command.
    Json payload = {{"entry", missing}};
    dispatch::Args args("mcp_publish_log_entry", payload);
    EXPECT_FALSE(args.get<LogEntry>("entry"));
    EXPECT_EQ(*args.failure(), "invalid args `entry` for command `mcp_publish_log_entry`: missing field `repo`");
}

} // namespace
} // namespace orv::repo
