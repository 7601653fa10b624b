#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/http.hpp"
#include "support/fake_http.hpp"

namespace orv::http {
namespace {

using namespace std::chrono_literals;
using test::FakeHttp;

bool put(httplib::DataSink& sink, std::string_view piece) { return sink.write(piece.data(), piece.size()); }

Request at(std::string url) {
    Request r;
    r.url = std::move(url);
    return r;
}

Client client() {
    auto c = shared_http_client();
    EXPECT_TRUE(c) << (c ? "" : c.error().display());
    return std::move(*c);
}

TEST(HttpClient, SendsTheProgramsUserAgentWithAThirtySecondTimeOut) {
    FakeHttp fake;
    fake.server().Get("/ping",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    fake.start();
    auto c = client();
    EXPECT_EQ(c.timeout(), 30s);
    auto res = c.get(fake.url("/ping"), {{"X-Trace", "abc"}});
    ASSERT_TRUE(res) << res.error().display();
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "pong");
    EXPECT_EQ(res->header("content-type"), "text/plain");
    auto seen = fake.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("User-Agent"), "orvane/2.5.30");
    EXPECT_EQ(seen[0].header("X-Trace"), "abc");
}

TEST(HttpClient, RequestIsAbandonedAtItsTimeOut) {
    FakeHttp fake;
    std::promise<void> release;
    auto released = release.get_future().share();
    fake.server().Get("/slow", [released](const httplib::Request&, httplib::Response& res) {
        released.wait_for(60s);
        res.set_content("late", "text/plain");
    });
    fake.start();
    Request req;
    req.url = fake.url("/slow");
    req.timeout = 200ms;
    auto res = client().send(req);
    release.set_value();
    ASSERT_FALSE(res);
    EXPECT_EQ(res.error().kind(), AppError::Kind::Other);
    EXPECT_NE(res.error().display().find("timed out"), std::string::npos) << res.error().display();
}

TEST(HttpClient, NonSuccessStatusIsAResponse) {
    FakeHttp fake;
    fake.server().Post("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 422;
        res.set_content(R"({"message":"Validation Failed"})", "application/json");
    });
    fake.start();
    auto c = client();
    auto res = c.send_json("POST", fake.url("/fail"), Json{{"title", ""}});
    ASSERT_TRUE(res) << res.error().display();
    EXPECT_EQ(res->status, 422);
    EXPECT_FALSE(res->ok());
    EXPECT_EQ(res->json()->at("message"), "Validation Failed");

    auto missing = c.get(fake.url("/nowhere"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(HttpClient, JsonRoundTripWithEveryMethod) {
    FakeHttp fake;
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        Json reply{{"method", req.method},
                   {"type", req.get_header_value("Content-Type")},
                   {"accept", req.get_header_value("Accept")},
                   {"body", Json::parse(req.body)}};
        res.set_content(reply.dump(), "application/json");
    };
    fake.server().Post("/echo", echo).Put("/echo", echo).Patch("/echo", echo).Delete("/echo", echo);
    fake.start();
    auto c = client();
    const Json payload{{"name", "ä \"quoted\""}, {"n", 3}, {"list", {1, 2}}};
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE"}) {
        auto res = c.send_json(method, fake.url("/echo"), payload, {{"Authorization", "Bearer t"}});
        ASSERT_TRUE(res) << method << ": " << res.error().display();
        auto body = res->json();
        ASSERT_TRUE(body) << res->body;
        EXPECT_EQ(body->at("method"), method);
        EXPECT_EQ(body->at("type"), "application/json");
        EXPECT_EQ(body->at("accept"), "application/json");
        EXPECT_EQ(body->at("body"), json::sorted(payload)); // parsed objects hold their keys sorted
    }
    EXPECT_EQ(fake.requests().back().header("Authorization"), "Bearer t");

    Response bad;
    bad.body = "{nope";
    ASSERT_FALSE(bad.json());
    EXPECT_EQ(bad.json().error().kind(), AppError::Kind::Json);
}

TEST(HttpClient, StreamDeliversChunksAsTheyArrive) {
    FakeHttp fake;
    std::promise<void> first_seen;
    auto seen = first_seen.get_future().share();
    bool acknowledged_before_second = false;
    fake.server().Get("/events", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/event-stream", [&, seen, step = 0](std::size_t, httplib::DataSink& sink) mutable {
                if (step++ == 0) {
                    put(sink, "event: delta\ndata: {\"t\":\"he");
                    return true;
                }
                // The second piece goes out only once the client has handled the first.
                acknowledged_before_second = seen.wait_for(30s) == std::future_status::ready;
                put(sink, "llo\"}\r\n\r\n: keep-alive\ndata: [DONE]\n\n");
                sink.done();
                return true;
            });
    });
    fake.start();

    std::vector<std::string> chunks;
    std::vector<SseEvent> events;
    SseParser sse;
    auto res = client().stream(at(fake.url("/events")), [&](std::string_view chunk) {
        if (chunks.empty()) first_seen.set_value();
        chunks.emplace_back(chunk);
        sse.feed(chunk, [&](const SseEvent& e) { events.push_back(e); });
        return true;
    });
    sse.finish([&](const SseEvent& e) { events.push_back(e); });
    ASSERT_TRUE(res) << res.error().display();
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(res->body.empty());
    EXPECT_TRUE(acknowledged_before_second);
    EXPECT_GE(chunks.size(), 2u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "delta");
    EXPECT_EQ(events[0].data, "{\"t\":\"hello\"}");
    EXPECT_EQ(events[1].event, "message");
    EXPECT_EQ(events[1].data, "[DONE]");
}

TEST(HttpClient, StreamKeepsAnErrorBodyAndCanBeStopped) {
    FakeHttp fake;
    fake.server().Get("/denied", [](const httplib::Request&, httplib::Response& res) {
        res.status = 401;
        res.set_content(R"({"error":"bad key"})", "application/json");
    });
    fake.server().Get("/long", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
            put(sink, "more\n");
            return true; // never done: only the client can end it
        });
    });
    fake.start();
    auto c = client();

    int calls = 0;
    auto denied = c.stream(at(fake.url("/denied")), [&](std::string_view) { return ++calls, true; });
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->status, 401);
    EXPECT_EQ(denied->body, R"({"error":"bad key"})");
    EXPECT_EQ(calls, 0);

    auto stopped = c.stream(at(fake.url("/long")), [&](std::string_view) { return ++calls < 3; });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().display(), "request aborted by the caller");
    EXPECT_EQ(calls, 3);
}

TEST(HttpClient, OneClientServesSeveralThreadsAtOnce) {
    FakeHttp fake;
    fake.server().Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.matches[1].str(), "text/plain");
    });
    fake.start();
    auto c = client();
    std::vector<std::string> failures(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                std::string n = std::to_string(t * 100 + i);
                auto res = c.get(fake.url("/n/" + n));
                if (!res || res->body != n) failures[t] = res ? res->body : res.error().display();
            }
        });
    for (auto& th : threads)
        th.join();
    for (const auto& f : failures)
        EXPECT_EQ(f, "");
    EXPECT_EQ(fake.requests().size(), 80u);
}

TEST(HttpClient, ProxySettingIsUsed) {
    FakeHttp proxy;
    proxy.server().Get(R"(http://forge\.invalid/api/x)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("via proxy", "text/plain");
    });
    proxy.start();
    auto c = client();
    c.set_proxy(proxy.base_url());
    auto res = c.get("http://forge.invalid/api/x");
    ASSERT_TRUE(res) << res.error().display();
    EXPECT_EQ(res->body, "via proxy");
    EXPECT_EQ(proxy.requests().at(0).header("Host"), "forge.invalid");
}

TEST(HttpClient, FailedConnectionIsAnErrorWithCurlsText) {
    auto res = client().get("http://127.0.0.1:1/");
    ASSERT_FALSE(res);
    EXPECT_EQ(res.error().kind(), AppError::Kind::Other);
    EXPECT_NE(res.error().display().find("127.0.0.1"), std::string::npos) << res.error().display();

    auto scheme = client().get("file:///etc/passwd");
    ASSERT_FALSE(scheme);
}

TEST(SseParser, EventsSurviveAnySplitOfTheStream) {
    const std::string stream = "retry: 10\r\nid: 7\r\nevent: a\r\ndata: one\r\ndata:two\r\n\r\n"
                               ":comment\n\ndata\n\nevent: b\rdata: x\r\r";
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SseParser p;
        std::vector<SseEvent> got;
        auto on = [&](const SseEvent& e) { got.push_back(e); };
        p.feed(std::string_view(stream).substr(0, cut), on);
        p.feed(std::string_view(stream).substr(cut), on);
        p.finish(on);
        ASSERT_EQ(got.size(), 3u) << cut;
        EXPECT_EQ(got[0].event, "a");
        EXPECT_EQ(got[0].data, "one\ntwo");
        EXPECT_EQ(got[0].id, "7");
        EXPECT_EQ(got[1].event, "message"); // a bare "data" field is an empty data line
        EXPECT_EQ(got[1].data, "");
        EXPECT_EQ(got[2].event, "b");
        EXPECT_EQ(got[2].data, "x");
        EXPECT_EQ(got[2].id, "7");
    }
}

TEST(SseParser, UnterminatedLastEventIsDispatchedAtTheEnd) {
    SseParser p;
    std::vector<SseEvent> got;
    p.feed("data: {\"done\":true}", [&](const SseEvent& e) { got.push_back(e); });
    EXPECT_TRUE(got.empty());
    p.finish([&](const SseEvent& e) { got.push_back(e); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, "{\"done\":true}");
}

} // namespace
} // namespace orv::http
