#include "server/http_server.hpp"

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>

#include "runtime/runtime.hpp"
#include "support/raw_connection.hpp"

namespace orv::server {
namespace {

using namespace std::chrono_literals;

// Guards a wait on the server so that a fault fails the test instead of hanging it.
constexpr auto kHangGuard = std::chrono::seconds(30);

Options small_options() {
    Options o;
    o.io_threads = 1;
    o.max_head_bytes = 1024;
    o.max_body_bytes = 64;
    o.default_headers = {{"X-Served-By", "test"}, {"Cache-Control", "no-store"}};
    return o;
}

void echo(Request req, Reply reply) {
    Response res;
    res.set_body(req.method + " " + req.path + " [" + req.query_param("q").value_or("-") + "] " + req.body,
                 "text/plain");
    reply.send(std::move(res));
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { runtime::start(); }
    void TearDown() override { server.reset(); }

    void start(Options o = small_options()) {
        server = std::make_unique<Server>(std::move(o));
        server->route("POST", "/echo", echo);
        server->fallback("GET", echo);
        for (auto& [method, path, handler] : extra)
            server->route(method, path, handler);
        server->guard([this](const Request& req) -> std::optional<Response> {
            guard_saw_body = guard_saw_body || !req.body.empty();
            if (req.header("X-Refuse")) return Response::text(403);
            return std::nullopt;
        });
        ASSERT_TRUE(server->start());
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(kHangGuard.count(), 0);
        return c;
    }

    std::vector<std::tuple<std::string, std::string, Handler>> extra;
    std::atomic<bool> guard_saw_body{false};
    std::unique_ptr<Server> server;
};

TEST_F(ServerTest, RoutesDecodesAndAddsDefaultHeaders) {
    extra.emplace_back("GET", "/own", [](Request, Reply reply) {
        auto res = Response::text(201, "own");
        res.set_header("cache-control", "max-age=1");
        reply.send(std::move(res));
    });
    start();
    auto c = client();
    struct Case {
        std::string target;
        std::string body;
    };
    const Case cases[] = {
        {"/a%20b/c?q=x%26y%20z&r=1", "GET /a b/c [x&y z] "},
        {"/bad%zz?r=1&q", "GET /bad%zz [] "},
        {"/", "GET / [-] "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.target);
        auto res = c.Get(k.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, k.body);
        EXPECT_EQ(res->get_header_value("X-Served-By"), "test");
    }
    // An answer's own field wins over the default of the same name, whatever its letter case.
    auto own = c.Get("/own");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 201);
    EXPECT_EQ(own->get_header_value("Cache-Control"), "max-age=1");
    EXPECT_EQ(own->get_header_value_count("Cache-Control"), 1u);

    // HEAD gets what GET would, without the body.
    auto head = c.Head("/x?q=1");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(std::string_view("HEAD /x [1] ").size()));
    EXPECT_EQ(head->body, "");

    auto post = c.Post("/echo", "hi", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->body, "POST /echo [-] hi");
    auto missing = c.Post("/nowhere", "hi", "text/plain");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "Not Found");
    EXPECT_EQ(missing->get_header_value("X-Served-By"), "test");
}

TEST_F(ServerTest, RefusesOversizedAndGuardedRequestsBeforeTheirBody) {
    start();
    struct Case {
        const char* name;
        std::string request;
        const char* status_line;
    };
    const std::string big_head = "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(2000, 'a') + "\r\n\r\n";
    const Case cases[] = {
        {"head over the limit", big_head, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"body over the limit", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 65\r\n\r\n" + std::string(65, 'b'),
         "HTTP/1.1 413 Payload Too Large"},
        // Refused on its head alone: the server does not wait for the body it announced.
        {"guard", "POST /echo HTTP/1.1\r\nHost: x\r\nX-Refuse: 1\r\nContent-Length: 60\r\n\r\n",
         "HTTP/1.1 403 Forbidden"},
        {"no route, body unsent", "POST /other HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n\r\n",
         "HTTP/1.1 404 Not Found"},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        test::RawConnection conn(server->port());
        ASSERT_TRUE(conn.send(k.request));
        auto got = conn.read_to_close(kHangGuard);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->starts_with(k.status_line)) << *got;
    }
    EXPECT_FALSE(guard_saw_body);
}

TEST_F(ServerTest, DeadlinesCloseSlowAndIdleConnections) {
    auto o = small_options();
    o.head_deadline = 50ms;
    o.body_deadline = 50ms;
    o.idle_limit = 50ms;
    start(o);
    struct Case {
        const char* name;
        std::string sent;
        std::string answer_start; // what comes back before the server hangs up
    };
    const Case cases[] = {
        {"silent from the start", "", ""},
        {"head never finished", "GET / HTTP/1.1\r\nHo", ""},
        {"body never finished", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nab", ""},
        {"idle after an answer", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        test::RawConnection conn(server->port());
        if (!k.sent.empty()) {
            ASSERT_TRUE(conn.send(k.sent));
        }
        auto got = conn.read_to_close(kHangGuard);
        ASSERT_TRUE(got) << "still open";
        EXPECT_TRUE(got->starts_with(k.answer_start)) << *got;
    }
}

TEST_F(ServerTest, KeepAliveServesSeveralRequestsOnOneConnection) {
    start();
    test::RawConnection conn(server->port());
    // Two requests in one write, then one that closes: answered in order on the one connection.
    ASSERT_TRUE(conn.send("GET /1 HTTP/1.1\r\nHost: x\r\n\r\nPOST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: "
                          "2\r\n\r\nhiGET /3 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    auto got = conn.read_to_close(kHangGuard);
    ASSERT_TRUE(got);
    const auto first = got->find("GET /1 [-] ");
    const auto second = got->find("POST /echo [-] hi");
    const auto third = got->find("GET /3 [-] ");
    ASSERT_NE(third, std::string::npos) << *got;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(ServerTest, SlowHandlerHoldsNoIoThread) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<bool> slow_started{false};
    extra.emplace_back("GET", "/slow", [released, &slow_started](Request, Reply reply) {
        slow_started = true;
        released.wait();
        reply.send(Response::text(200, "slow"));
    });
    // One I/O thread: were it held by the slow handler, nothing else would be answered.
    start();
    auto slow = std::async(std::launch::async, [this] { return client().Get("/slow"); });
    while (!slow_started)
        std::this_thread::yield();
    auto fast = client().Get("/fast");
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->body, "GET /fast [-] ");
    release.set_value();
    ASSERT_EQ(slow.wait_for(kHangGuard), std::future_status::ready);
    auto res = slow.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "slow");
}

TEST_F(ServerTest, DroppedReplyAnswers500AndLateRepliesAfterStopAreHarmless) {
    std::promise<Reply> parked;
    extra.emplace_back("GET", "/drop", [](Request, Reply) {});
    extra.emplace_back("GET", "/park", [&parked](Request, Reply reply) { parked.set_value(reply); });
    start();
    auto dropped = client().Get("/drop");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->status, 500);

    auto waiting = std::async(std::launch::async, [this] { return client().Get("/park"); });
    auto reply = parked.get_future();
    ASSERT_EQ(reply.wait_for(kHangGuard), std::future_status::ready);
    Reply late = reply.get();
    // stop() does not wait for an answer still owed; the client sees its connection end.
    server->stop();
    ASSERT_EQ(waiting.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    late.send(Response::text(200, "too late"));
}

TEST_F(ServerTest, StopStillSendsWhatRunningHandlersAnswer) {
    std::atomic<bool> started{false};
    std::atomic<bool> saw_stop{false};
    extra.emplace_back("GET", "/last", [this, &started, &saw_stop](Request, Reply reply) {
        started = true;
        // As a command that ends the program does: it answers once the stop is under way,
        // which shows in the listener being gone.
        const auto until = std::chrono::steady_clock::now() + kHangGuard;
        while (!saw_stop && std::chrono::steady_clock::now() < until)
            saw_stop = !test::RawConnection(server->port()).connected();
        reply.send(Response::text(200, "bye"));
    });
    start();
    auto waiting = std::async(std::launch::async, [this] { return client().Get("/last"); });
    while (!started)
        std::this_thread::yield();
    server->stop();
    EXPECT_TRUE(saw_stop);
    ASSERT_EQ(waiting.wait_for(kHangGuard), std::future_status::ready);
    auto res = waiting.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "bye");
}

struct StreamProbe {
    std::promise<std::shared_ptr<Stream>> opened;
    std::promise<void> ended;
};

TEST_F(ServerTest, StreamsWriteChunksAndEndWithTheirClient) {
    auto probe = std::make_shared<StreamProbe>();
    extra.emplace_back("GET", "/stream", [probe](Request, Reply reply) {
        Response head;
        head.set_header("Content-Type", "text/event-stream");
        auto s = reply.stream(std::move(head), [probe] { probe->ended.set_value(); });
        s->write("first\n");
        probe->opened.set_value(s);
    });
    start();
    // The client reads until it has seen "second", then goes away.
    std::promise<std::string> seen;
    auto reading = std::async(std::launch::async, [this, &seen] {
        std::string got;
        auto c = client();
        c.Get(
            "/stream",
            [&](const httplib::Response& head) { return head.get_header_value("Content-Type") == "text/event-stream"; },
            [&](const char* data, std::size_t n) {
                got.append(data, n);
                if (got.find("second") == std::string::npos) return true;
                seen.set_value(got);
                return false;
            });
    });
    auto opened = probe->opened.get_future();
    ASSERT_EQ(opened.wait_for(kHangGuard), std::future_status::ready);
    auto stream = opened.get();
    EXPECT_TRUE(stream->write("second\n"));
    auto text = seen.get_future();
    ASSERT_EQ(text.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(text.get(), "first\nsecond\n");
    ASSERT_EQ(reading.wait_for(kHangGuard), std::future_status::ready);
    // The client's leaving ends the stream: on_end runs and later writes are refused.
    auto ended = probe->ended.get_future();
    ASSERT_EQ(ended.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_FALSE(stream->write("third\n"));
}

TEST_F(ServerTest, StopEndsOpenStreamsAndStreamsClose) {
    auto probe = std::make_shared<StreamProbe>();
    extra.emplace_back("GET", "/stream", [probe](Request, Reply reply) {
        auto s = reply.stream(Response{}, [probe] { probe->ended.set_value(); });
        probe->opened.set_value(s);
    });
    extra.emplace_back("GET", "/short", [](Request, Reply reply) {
        auto s = reply.stream(Response{}, {});
        s->write("all");
        s->close();
    });
    start();
    // A stream that closes itself ends its chunked body properly.
    auto short_one = client().Get("/short");
    ASSERT_TRUE(short_one);
    EXPECT_EQ(short_one->body, "all");

    test::RawConnection conn(server->port());
    ASSERT_TRUE(conn.send("GET /stream HTTP/1.1\r\nHost: x\r\n\r\n"));
    auto opened = probe->opened.get_future();
    ASSERT_EQ(opened.wait_for(kHangGuard), std::future_status::ready);
    auto stream = opened.get();
    server->stop();
    auto ended = probe->ended.get_future();
    ASSERT_EQ(ended.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_TRUE(conn.read_to_close(kHangGuard));
    EXPECT_FALSE(stream->write("after stop"));
}

} // namespace
} // namespace orv::server
