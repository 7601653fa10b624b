// The real program, end to end: the command-line verbs, the headless host over its bridge, and
// a second start handing its arguments to the first.
#include <csignal>
#include <filesystem>
#include <future>
#include <regex>

#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "core/http.hpp"
#include "core/process.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::test {
namespace {

TEST(Program, CallPrintsTheResultOrTheErrorText) {
    TempHome home;
    auto ok = run_program({"call", "distribution_channel"});
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "\"direct\"\n");

    for (std::string name : {"Repo_Status", "repo_statu", "distribution_channel_x"}) {
        auto r = run_program({"call", name, "{}"});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_EQ(r.err, "Command " + name + " not found\n");
    }
    auto bad_json = run_program({"call", "distribution_channel", "{"});
    EXPECT_EQ(bad_json.code, 2);
    EXPECT_EQ(bad_json.err, "json error: EOF while parsing an object at line 1 column 1\n");

    auto listed = run_program({"commands"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_NE(listed.out.find("distribution_channel\n"), std::string::npos);
}

TEST(Program, TheRunScriptAnswersWithCleanJsonAndGoesStraightToAnUpToDateProgram) {
    namespace fs = std::filesystem;
    const fs::path source(ORV_TEST_SOURCE_DIR);
    std::error_code ec;
    if (!fs::equivalent(ORV_TEST_PROGRAM, source / "build" / "app" / "orvane", ec))
        GTEST_SKIP() << "scripts/run builds the default build folder, and these tests run from another";
    TempHome home;
    auto run = [&] {
        process::Options o;
        o.argv = {(source / "scripts" / "run").string(), "call", "distribution_channel"};
        o.timeout = std::chrono::seconds(100);
        return process::run(o);
    };
    // The first run may still install or configure; the second finds both done.
    for (int i = 0; i < 2; ++i) {
        auto r = run();
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->exit_code, 0) << r->err;
        EXPECT_EQ(r->out, "\"direct\"\n") << "run " << i << ", standard error:\n" << r->err;
        if (i == 1) EXPECT_EQ(r->err.find("scripts/run: "), std::string::npos) << r->err;
    }
}

struct Bridge {
    std::string base, token;
    explicit Bridge(const std::string& url_line) {
        std::smatch m;
        std::regex re(R"((http://127\.0\.0\.1:\d+)/\?token=([0-9A-Za-z_-]+))");
        if (std::regex_search(url_line, m, re)) {
            base = m[1];
            token = m[2];
        }
    }
    Json invoke(const std::string& cmd, Json args = Json::object()) const {
        auto client = http::shared_http_client();
        auto r =
            client->send_json("POST", base + "/invoke", Json{{"cmd", cmd}, {"args", args}}, {{"x-orv-token", token}});
        if (!r) return Json(r.error().display());
        auto v = r->json();
        return v ? *v : Json(r->body);
    }
};

TEST(Program, HeadlessServesTheBridgeAndTakesASecondStartsArguments) {
    TempHome home;
    Program first({"--headless"});
    auto line = first.wait_for_line("serving its interface at");
    ASSERT_TRUE(line) << "no URL line";
    Bridge bridge(*line);
    ASSERT_FALSE(bridge.token.empty()) << *line;
    EXPECT_EQ(json::to_text(bridge.invoke("distribution_channel")), R"({"ok":true,"value":"direct"})");
    EXPECT_EQ(json::to_text(bridge.invoke("Repo_Status")), R"({"error":"Command Repo_Status not found","ok":false})");

    // Watch the event stream, then start a second instance with a deep link.
    std::promise<std::string> seen;
    std::promise<void> subscribed;
    auto watcher = std::async(std::launch::async, [&] {
        auto client = http::shared_http_client();
        http::SseParser sse;
        bool done = false, first_chunk = true;
        http::Request req{
            "GET", bridge.base + "/events", {{"x-orv-token", bridge.token}}, {}, std::chrono::milliseconds(0)};
        (void)client->stream(req, [&](std::string_view chunk) {
            if (first_chunk) {
                first_chunk = false;
                subscribed.set_value();
            }
            sse.feed(chunk, [&](const http::SseEvent& e) {
                if (!done && e.event == "single-instance") {
                    done = true;
                    seen.set_value(e.data);
                }
            });
            return !done;
        });
    });
    ASSERT_EQ(subscribed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    auto second = run_program({"orv://status?path=%2Ftmp%2Frepo"});
    EXPECT_EQ(second.code, 0);
    auto fut = seen.get_future();
    ASSERT_EQ(fut.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto args = codec::parse(fut.get());
    ASSERT_TRUE(args);
    ASSERT_EQ(args->size(), 2u);
    EXPECT_EQ((*args)[1], "orv://status?path=%2Ftmp%2Frepo");
    watcher.wait();

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

} // namespace
} // namespace orv::test
