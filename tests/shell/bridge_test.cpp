#include "shell/bridge.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>

#include "context/app_context.hpp"
#include "context/assets.hpp"
#include "runtime/runtime.hpp"
#include "shell/bridge_access.hpp"
#include "shell/page.hpp"
#include "support/bridge_client.hpp"
#include "support/raw_connection.hpp"
#include "support/temp_dir.hpp"

namespace orv::shell {
namespace {

// Guards a wait on the server so that a fault fails the test instead of hanging it.
constexpr auto kHangGuard = std::chrono::seconds(30);

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::start();
        ASSERT_TRUE(bridge.start());
        client = std::make_unique<test::BridgeClient>(bridge.port(), bridge.token());
    }
    void TearDown() override { bridge.stop(); }

    test::TempHome home;
    AppHandle app;
    Bridge bridge{app};
    std::unique_ptr<test::BridgeClient> client;
};

void expect_security_headers(const httplib::Response& res) {
    EXPECT_EQ(res.get_header_value("Content-Security-Policy"), context::app_context().config.security.csp);
    EXPECT_EQ(res.get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(res.get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(res.get_header_value("Cache-Control"), "no-store");
}

struct RefusedGet {
    const char* name;
    std::string path;
    httplib::Headers headers;
};

void expect_refused(test::BridgeClient& client, std::initializer_list<RefusedGet> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = client.get(c.path, c.headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        EXPECT_EQ(res->body, "Forbidden");
    }
}

TEST_F(BridgeTest, PageUrl_CarriesPortAndFreshToken) {
    EXPECT_TRUE(std::regex_match(bridge.token(), std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(bridge.page_url(), "http://127.0.0.1:" + std::to_string(bridge.port()) + "/?token=" + bridge.token());
    Bridge other(app);
    ASSERT_TRUE(other.start());
    EXPECT_NE(other.token(), bridge.token());
    EXPECT_NE(other.port(), bridge.port());
}

TEST_F(BridgeTest, Invoke_RefusesRequestsNotFromItsPage) {
    const std::string good = bridge.token();
    const std::string own = "http://" + client->authority();
    std::string wrong = good;
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    struct Case {
        const char* name;
        httplib::Headers headers;
    };
    const Case cases[] = {
        {"no token", {}},
        {"wrong token", {{"x-orv-token", wrong}}},
        {"token cut short", {{"x-orv-token", good.substr(0, 32)}}},
        {"wrong cookie", {{"Cookie", "orv_token=" + wrong}}},
        // Cookies reach every port of 127.0.0.1: one is never a token.
        {"right token in a cookie only", {{"Cookie", "theme=dark; orv_token=" + good}}},
        {"token under another cookie name", {{"Cookie", "token=" + good}}},
        {"foreign Host", {{"x-orv-token", good}, {"Host", "evil.example:" + std::to_string(bridge.port())}}},
        {"Host on another port", {{"x-orv-token", good}, {"Host", "127.0.0.1:1"}}},
        {"localhost Host", {{"x-orv-token", good}, {"Host", "localhost:" + std::to_string(bridge.port())}}},
        {"foreign Origin", {{"x-orv-token", good}, {"Origin", "http://evil.example"}}},
        {"null Origin", {{"x-orv-token", good}, {"Origin", "null"}}},
        {"https Origin", {{"x-orv-token", good}, {"Origin", "https://" + client->authority()}}},
        {"cross-site fetch", {{"x-orv-token", good}, {"Sec-Fetch-Site", "cross-site"}}},
        {"page of another local server", {{"x-orv-token", good}, {"Sec-Fetch-Site", "same-site"}}},
    };
    const std::string body = R"({"cmd":"distribution_channel","args":{}})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = client->post("/invoke", body, c.headers);
        ASSERT_TRUE(res);
        // The command's own answer would be JSON; the refusal comes before any dispatch.
        EXPECT_EQ(res->status, 403);
        EXPECT_EQ(res->body, "Forbidden");
        expect_security_headers(*res);
    }
    // The query token opens only the entry page, never a command.
    auto res = client->post("/invoke?token=" + good, body, {{"Origin", own}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
}

TEST_F(BridgeTest, Invoke_AcceptsThePageRequests) {
    const std::string own = "http://" + client->authority();
    const std::string body = R"({"cmd":"distribution_channel","args":{}})";
    const httplib::Headers accepted[] = {
        {{"x-orv-token", bridge.token()}},
        {{"x-orv-token", bridge.token()}, {"Origin", own}, {"Sec-Fetch-Site", "same-origin"}},
    };
    for (const auto& headers : accepted) {
        auto res = client->post("/invoke", body, headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, R"({"ok":true,"value":"direct"})");
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
        expect_security_headers(*res);
    }
}

TEST_F(BridgeTest, Invoke_TakesOnlyJsonBodies) {
    const std::string body = R"({"cmd":"distribution_channel","args":{}})";
    // What a page elsewhere may send without asking first is refused before any dispatch.
    for (std::string type : {"text/plain", "text/plain; charset=utf-8", "application/x-www-form-urlencoded",
                             "multipart/form-data; boundary=x", "", "application/merge-patch+json", "application/jsonx",
                             "application/json; charset"}) {
        SCOPED_TRACE(type);
        auto res = client->post("/invoke", body, client->auth(), type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 415);
        EXPECT_EQ(res->body, "Unsupported Media Type");
    }
    for (std::string type : {"application/json", "Application/JSON; charset=utf-8"}) {
        SCOPED_TRACE(type);
        auto res = client->post("/invoke", body, client->auth(), type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, R"({"ok":true,"value":"direct"})");
    }
}

TEST_F(BridgeTest, Invoke_UnknownCommandAnswersNotFound) {
    for (std::string name : {"Repo_Status", "distribution_channel ", ""}) {
        auto res = client->post("/invoke", R"({"cmd":")" + name + R"("})", client->auth());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, R"({"ok":false,"error":"Command )" + name + R"( not found"})");
    }
}

TEST_F(BridgeTest, Invoke_MalformedBodyIsBadRequest) {
    struct Case {
        const char* body;
        const char* text;
    };
    const Case cases[] = {
        {R"({"args":{}})", "missing field `cmd` at line 1 column 11"},
        {R"({"cmd":5})", "cmd: invalid type: integer `5`, expected a string at line 1 column 8"},
        {"not json", "expected ident at line 1 column 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto res = client->post("/invoke", c.body, client->auth());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_EQ(res->body, c.text);
    }
}

TEST_F(BridgeTest, Page_ServesTheEntryPageWithScriptHashesAndNoCookie) {
    const auto& ctx = context::app_context();
    const auto* entry = context::asset_find(*ctx.assets, "/index.html");
    ASSERT_NE(entry, nullptr);
    auto res = client->get("/?token=" + bridge.token(), {});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->has_header("Set-Cookie"));
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->body, *context::asset_decompress(*ctx.assets, *entry));
    // The served policy admits exactly the interface's scripts.
    const std::string policy = res->get_header_value("Content-Security-Policy");
    EXPECT_EQ(policy, page_policy(ctx.config.security.csp, *ctx.assets, "/index.html"));
    for (auto hash : context::asset_script_hashes(*ctx.assets))
        EXPECT_NE(policy.find(" " + std::string(hash)), std::string::npos) << hash;
    EXPECT_EQ(res->get_header_value_count("Content-Security-Policy"), 1u);

    // The interface's files hold no secret: a reload whose URL lost the token still gets them.
    auto plain = client->get("/index.html", {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_FALSE(plain->has_header("Set-Cookie"));
    // Still only for the bridge's own page and a token sent must be right.
    expect_refused(*client,
                   {
                       {"wrong query token", "/?token=" + std::string(64, '0'), {}},
                       {"wrong header token", "/index.html", {{"x-orv-token", std::string(64, '0')}}},
                       {"foreign Host", "/index.html", {{"Host", "evil.example:" + std::to_string(bridge.port())}}},
                       {"page of another local server", "/index.html", {{"Sec-Fetch-Site", "same-site"}}},
                   });
}

TEST_F(BridgeTest, Assets_EveryFileServedAsStoredOrPlain) {
    const auto& ctx = context::app_context();
    httplib::Client raw("127.0.0.1", bridge.port());
    raw.set_decompress(false);
    for (const auto& e : ctx.assets->entries) {
        SCOPED_TRACE(std::string(e.path));
        const std::string path(e.path);
        auto br = raw.Get(path, {{"Accept-Encoding", "gzip, deflate, br"}});
        ASSERT_TRUE(br);
        EXPECT_EQ(br->status, 200);
        EXPECT_EQ(br->get_header_value("Content-Encoding"), "br");
        EXPECT_EQ(br->get_header_value("Content-Type"), e.content_type);
        EXPECT_EQ(br->get_header_value("Vary"), "Accept-Encoding");
        EXPECT_EQ(br->body, context::asset_compressed(*ctx.assets, e));

        auto plain = raw.Get(path, {{"Accept-Encoding", "identity"}});
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        EXPECT_EQ(plain->body, *context::asset_decompress(*ctx.assets, e));
        if (!std::string_view(e.content_type).starts_with("text/html")) expect_security_headers(*plain);
    }
}

TEST_F(BridgeTest, Assets_UnknownAndCaseDifferentPathsGetTheEntryPage) {
    const auto& ctx = context::app_context();
    const std::string entry = *context::asset_decompress(*ctx.assets, *context::asset_find(*ctx.assets, "/index.html"));
    for (std::string path : {"/fleet", "/workbench/changes?repo=/r", "/INDEX.html", "/assets/missing-00000000.js"}) {
        SCOPED_TRACE(path);
        auto res = client->get(path, client->auth());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(res->body, entry);
        EXPECT_EQ(res->get_header_value("Content-Security-Policy"),
                  page_policy(ctx.config.security.csp, *ctx.assets, "/index.html"));
    }
}

// Reads /events on the blocking pool until it has seen `wanted` or the stream ends.
struct EventReader : std::enable_shared_from_this<EventReader> {
    std::promise<void> opened;
    std::promise<std::string> received; // the text up to and including the wanted block
    std::promise<bool> ended;           // the request's outcome once the stream is over

    void start(std::uint16_t port, std::string path, httplib::Headers headers, std::string wanted) {
        runtime::spawn_blocking([self = shared_from_this(), port, path, headers, wanted] {
            auto& r = *self;
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(60, 0);
            std::string seen;
            bool got = false;
            auto res = c.Get(
                path, headers,
                [&](const httplib::Response& head) {
                    EXPECT_EQ(head.get_header_value("Content-Type"), "text/event-stream");
                    r.opened.set_value();
                    return true;
                },
                [&](const char* data, std::size_t n) {
                    seen.append(data, n);
                    if (!got && !wanted.empty() && seen.find(wanted) != std::string::npos) {
                        got = true;
                        r.received.set_value(seen);
                    }
                    return true;
                });
            if (!got) r.received.set_value(seen);
            r.ended.set_value(static_cast<bool>(res));
        });
    }
};

TEST_F(BridgeTest, Events_StreamDeliversEmittedEvents) {
    // The token as a client sends it, and as the page's event source does, in the URL.
    struct Way {
        std::string path;
        httplib::Headers headers;
    };
    const Way ways[] = {{"/events", client->auth()}, {"/events?token=" + bridge.token(), {}}};
    const std::string wanted = "event: repo::changed\ndata: {\"path\":\"/r\",\"n\":2}\n\n";
    std::vector<std::future<std::string>> received;
    std::vector<std::future<bool>> ended;
    for (const auto& way : ways) {
        auto reader = std::make_shared<EventReader>();
        auto opened = reader->opened.get_future();
        received.push_back(reader->received.get_future());
        ended.push_back(reader->ended.get_future());
        reader->start(bridge.port(), way.path, way.headers, wanted);
        ASSERT_EQ(opened.wait_for(kHangGuard), std::future_status::ready) << way.path;
    }

    app.emit("repo::changed", Json{{"path", "/r"}, {"n", 2}});
    for (auto& r : received) {
        ASSERT_EQ(r.wait_for(kHangGuard), std::future_status::ready);
        EXPECT_NE(r.get().find(wanted), std::string::npos);
    }

    // stop() ends the open streams rather than waiting for the page to go away.
    bridge.stop();
    for (auto& e : ended)
        ASSERT_EQ(e.wait_for(kHangGuard), std::future_status::ready);
}

TEST_F(BridgeTest, Events_RefusedWithoutTheToken) {
    const std::string good = bridge.token();
    expect_refused(*client,
                   {
                       {"no token", "/events", {}},
                       {"right token in a cookie only", "/events", {{"Cookie", "orv_token=" + good}}},
                       {"wrong query token", "/events?token=" + std::string(64, '0'), {}},
                       {"query token from another origin", "/events?token=" + good, {{"Origin", "http://127.0.0.1:1"}}},
                   });
}

TEST_F(BridgeTest, SlowClientsDoNotStarveOthers) {
    // Each has sent one byte of its head and goes quiet.
    std::vector<std::unique_ptr<test::RawConnection>> slow;
    for (int i = 0; i < 32; ++i) {
        slow.push_back(std::make_unique<test::RawConnection>(bridge.port()));
        ASSERT_TRUE(slow.back()->send("G"));
    }
    // Whatever the slow ones hold, a page's request is answered while they still wait.
    auto res = client->post("/invoke", R"({"cmd":"distribution_channel","args":{}})", client->auth());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"ok":true,"value":"direct"})");
    for (const auto& c : slow)
        EXPECT_TRUE(c->waiting());
}

TEST(BridgeAccess, TokenComparison) {
    EXPECT_TRUE(same_token("abc", "abc"));
    EXPECT_FALSE(same_token("abc", "abd"));
    EXPECT_FALSE(same_token("abc", "abcd"));
    EXPECT_FALSE(same_token("", ""));
}

} // namespace
} // namespace orv::shell
