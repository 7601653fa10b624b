// The real program, end to end: the command-line verbs, the headless host over its bridge, and
// a second start handing its arguments to the first.
#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <regex>
#include <set>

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

// Ten command-line callers at once, each adding thirty different to-dos, a few rounds over:
// every call answers success and every addition is in the file, which parses. With a running
// instance the bridge adds to-dos at the same time.
void concurrent_additions(bool with_instance) {
    constexpr int kCallers = 10, kEach = 30, kRounds = 2;
    auto body = [](int caller, int i) { return "c" + std::to_string(caller) + "-" + std::to_string(i); };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempHome home;
        std::optional<Program> instance;
        std::optional<Bridge> bridge;
        std::future<void> drain;
        if (with_instance) {
            instance.emplace(std::vector<std::string>{"--headless"});
            auto line = instance->wait_for_line("serving its interface at");
            ASSERT_TRUE(line) << "no URL line";
            bridge.emplace(*line);
            // Its log must not fill the pipe while nobody reads it.
            drain = std::async(std::launch::async, [&] {
                while (instance->read_line(std::chrono::hours(1))) {
                }
            });
        }
        std::vector<std::future<std::string>> callers;
        for (int c = 0; c < kCallers; ++c)
            callers.push_back(std::async(std::launch::async, [&, c] {
                std::string failures;
                for (int i = 0; i < kEach; ++i) {
                    Json args{{"path", "/r"}, {"body", body(c, i)}};
                    auto r = run_program({"call", "repo_todo_add", args.dump()});
                    if (r.code != 0 || r.out.find(body(c, i)) == std::string::npos) failures += r.err;
                }
                return failures;
            }));
        std::size_t expected = kCallers * kEach;
        if (bridge) {
            for (int i = 0; i < kEach; ++i) {
                auto r = bridge->invoke("repo_todo_add", {{"path", "/r"}, {"body", body(kCallers, i)}});
                EXPECT_EQ(r["ok"], true) << r.dump();
            }
            expected += kEach;
        }
        for (auto& f : callers)
            EXPECT_EQ(f.get(), "");

        auto bodies = [&]() {
            std::set<std::string> out;
            auto doc = codec::parse(read_file(home.config() / "orvane" / "workspace.json"));
            EXPECT_TRUE(doc) << doc.error().text();
            if (doc)
                for (const auto& t : (*doc)["repo_meta"]["/r"]["todos"])
                    out.insert(t["body"].get<std::string>());
            return out;
        };
        EXPECT_EQ(bodies().size(), expected);
        if (bridge) {
            auto listed = bridge->invoke("repo_todo_list", {{"path", "/r"}});
            EXPECT_EQ(listed["value"].size(), expected);
            instance->signal(SIGTERM);
            drain.wait();
            EXPECT_EQ(instance->wait(), 0);
            EXPECT_EQ(bodies().size(), expected) << "the instance's exit keeps every addition";
        }
    }
}

TEST(Program, ConcurrentCallsLoseNoAddition) { concurrent_additions(false); }

TEST(Program, ConcurrentCallsHandedToTheInstanceLoseNoAddition) { concurrent_additions(true); }

} // namespace
} // namespace orv::test
