// Deep links: the URL check, the way an opened link and a second launch reach the interface,
// and the per-user registration of the scheme; end to end through a second start of the program.
#include "startup/deep_link.hpp"

#include <csignal>
#include <future>
#include <mutex>
#include <regex>

#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "core/http.hpp"
#include "platform/registry.hpp"
#include "shell/plugins.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::startup {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using test::read_file;
using test::TempHome;
using test::write_file;

// A window host that records what was asked of the main window.
struct RecordingHost : shell::Host {
    bool window = true;
    std::vector<std::string> calls;
    bool has_window(std::string_view label) override { return window && label == "main"; }
    void show(std::string_view) override { calls.push_back("show"); }
    void hide(std::string_view) override { calls.push_back("hide"); }
    void unminimize(std::string_view) override { calls.push_back("unminimize"); }
    void focus(std::string_view) override { calls.push_back("focus"); }
    void hide_on_close(std::string_view) override {}
    tl::expected<void, std::string> create_tray(shell::TraySpec) override { return {}; }
    void exit(int) override {}
};

struct Events {
    std::mutex mu;
    std::vector<std::pair<std::string, std::string>> seen;
    explicit Events(const shell::AppHandle& app) {
        app.listen([this](std::string_view event, const std::string& payload) {
            std::lock_guard lock(mu);
            seen.emplace_back(event, payload);
        });
    }
    std::vector<std::pair<std::string, std::string>> named(std::string_view name) {
        std::lock_guard lock(mu);
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : seen)
            if (e.first == name) out.push_back(e);
        return out;
    }
};

TEST(DeepLinkUrl, ParsesAndNormalisesTheWayWebUrlParsersDo) {
    struct Case {
        const char* in;
        const char* href; // nullptr: not a URL
    } cases[] = {
        {"orv://status?path=%2Ftmp%2Frepo", "orv://status?path=%2Ftmp%2Frepo"},
        {"ORV://Open/a/./b/../c", "orv://Open/a/c"},
        {"  orv://x/a b?q=1 2#f g\n", "orv://x/a%20b?q=1%202#f%20g"},
        {"orv://user:pw@host:8080/p", "orv://user:pw@host:8080/p"},
        {"orv:open", "orv:open"},
        {"orv://h:99999/", nullptr},
        {"orv://a b/", nullptr},
        {"/tmp/repo", nullptr},
        {"1orv://x", nullptr},
        {"--autostart", nullptr},
    };
    for (const auto& c : cases) {
        auto link = parse_link_url(c.in);
        if (!c.href) {
            EXPECT_FALSE(link) << c.in;
            continue;
        }
        ASSERT_TRUE(link) << c.in;
        EXPECT_EQ(link->href, c.href) << c.in;
        EXPECT_EQ(link->scheme, "orv") << c.in;
    }
}

TEST(DeepLink, ASecondLaunchWithOneLinkSendsTheLinkThenTheArgumentsThenShowsTheWindow) {
    TempHome home;
    shell::AppHandle app;
    RecordingHost host;
    app.set_host(&host);
    listen_deep_links(app);
    Events events(app);

    on_second_instance(app, {"/usr/bin/orvane", "ORV://status?path=%2Ftmp%2Fa b"}, "/");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"deep-link://new-url", R"(["orv://status?path=%2Ftmp%2Fa%20b"])"},
        {"orv://deep-link", R"("orv://status?path=%2Ftmp%2Fa%20b")"},
        {"single-instance", R"(["/usr/bin/orvane","ORV://status?path=%2Ftmp%2Fa b"])"},
    };
    EXPECT_EQ(events.seen, expected);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"unminimize", "show", "focus"}));
    EXPECT_EQ(shell::current_deep_links(app), std::vector<std::string>{"orv://status?path=%2Ftmp%2Fa%20b"});
    app.set_host(nullptr);
}

TEST(DeepLink, OtherSecondLaunchesOnlyHandOverTheirArguments) {
    TempHome home;
    const std::vector<std::vector<std::string>> launches = {
        {"/usr/bin/orvane", "orv://status", "extra"},
        {"/usr/bin/orvane", "https://example.invalid/x"},
        {"/usr/bin/orvane", "/tmp/repo"},
        {"/usr/bin/orvane", "--autostart"},
        {"/usr/bin/orvane"},
    };
    for (const auto& argv : launches) {
        shell::AppHandle app;
        RecordingHost host;
        app.set_host(&host);
        listen_deep_links(app);
        Events events(app);
        on_second_instance(app, argv, "/");
        EXPECT_TRUE(events.named("orv://deep-link").empty()) << argv.size();
        auto single = events.named("single-instance");
        ASSERT_EQ(single.size(), 1u);
        EXPECT_EQ(codec::parse(single[0].second).value().size(), argv.size());
        EXPECT_EQ(host.calls, (std::vector<std::string>{"unminimize", "show", "focus"}));
        EXPECT_FALSE(shell::current_deep_links(app));
        app.set_host(nullptr);
    }

    // No main window: nothing to bring forward, the event still goes out.
    shell::AppHandle app;
    RecordingHost host;
    host.window = false;
    app.set_host(&host);
    Events events(app);
    on_second_instance(app, {"/usr/bin/orvane"}, "/");
    EXPECT_EQ(events.named("single-instance").size(), 1u);
    EXPECT_TRUE(host.calls.empty());
    app.set_host(nullptr);
}

TEST(DeepLink, TheListenerSendsEachUrlOfAnArrayAndIgnoresAnythingElse) {
    TempHome home;
    shell::AppHandle app;
    Events events(app);
    on_deep_link_urls(app, R"(["orv://a","orv://b?x=1"])");
    for (auto bad : {R"("orv://a")", "{}", "not json", R"([1])", R"(["orv://a","no url"])"})
        on_deep_link_urls(app, bad);
    auto sent = events.named("orv://deep-link");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].second, R"("orv://a")");
    EXPECT_EQ(sent[1].second, R"("orv://b?x=1")");
}

TEST(DeepLink, AFirstLaunchLinkWaitsInTheCurrentListAndEachNewLinkReplacesIt) {
    TempHome home;
    shell::AppHandle app;
    EXPECT_TRUE(deep_link_check_args(app, {"/usr/bin/orvane", "--headless", "orv://first"}));
    EXPECT_EQ(shell::current_deep_links(app), std::vector<std::string>{"orv://first"});
    EXPECT_FALSE(deep_link_check_args(app, {"/usr/bin/orvane", "mailto:someone"}));
    EXPECT_TRUE(deep_link_check_args(app, {"/usr/bin/orvane", "orv://second"}));
    EXPECT_EQ(shell::current_deep_links(app), std::vector<std::string>{"orv://second"});
}

TEST(SchemeRegistration, WritesTheKeysTheHandlerEntryAndTheDefault) {
    TempHome home;
    const fs::path mimeapps = home.config() / "mimeapps.list";
    write_file(mimeapps, "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                         "x-scheme-handler/orv=old.desktop\ntext/html=browser.desktop\n");
    ASSERT_TRUE(register_url_scheme_for("orv", "/opt/My Apps/orvane"));

    const std::string key = "HKCU\\Software\\Classes\\orv";
    EXPECT_EQ(reg::get_string(key + "\\shell\\open\\command", "").value(), "\"/opt/My Apps/orvane\" \"%1\"");
    EXPECT_EQ(reg::get_string(key, "URL Protocol").value(), "");
    EXPECT_EQ(reg::get_string(key, "").value(), "URL:com.wexholt.orvane protocol");
    EXPECT_EQ(reg::get_string(key + "\\DefaultIcon", "").value(), "/opt/My Apps/orvane,0");

    EXPECT_EQ(read_file(home.data() / "applications" / "orvane-orv-handler.desktop"),
              "[Desktop Entry]\nType=Application\nName=Orvane\nExec=\"/opt/My Apps/orvane\" %u\n"
              "Terminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/orv;\n");
    EXPECT_EQ(read_file(mimeapps), "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                                   "x-scheme-handler/orv=orvane-orv-handler.desktop\ntext/html=browser.desktop\n");
}

TEST(SchemeRegistration, TheDefaultIsAddedWhereverTheListLacksIt) {
    const std::string entry = "x-scheme-handler/orv=h.desktop\n";
    struct Case {
        std::string before, after;
    } cases[] = {
        {"", "[Default Applications]\n" + entry},
        {"[Added Associations]\na=b\n", "[Added Associations]\na=b\n\n[Default Applications]\n" + entry},
        {"[Default Applications]\na=b\n[Other]\nx-scheme-handler/orv=keep\n",
         "[Default Applications]\na=b\n" + entry + "[Other]\nx-scheme-handler/orv=keep\n"},
        {"[Default Applications]\n" + entry, "[Default Applications]\n" + entry},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mimeapps_with_default(c.before, "x-scheme-handler/orv", "h.desktop"), c.after) << c.before;
}

// The program's bridge address from its start-up line.
struct Bridge {
    std::string base, token;
    explicit Bridge(const std::string& line) {
        std::smatch m;
        if (std::regex_search(line, m, std::regex(R"((http://127\.0\.0\.1:\d+)/\?token=([0-9A-Za-z_-]+))")))
            base = m[1], token = m[2];
    }
    Json invoke(const std::string& cmd) const {
        auto r = http::shared_http_client()->send_json("POST", base + "/invoke",
                                                       Json{{"cmd", cmd}, {"args", Json::object()}},
                                                       {{"x-orv-token", token}});
        return r && r->json() ? *r->json() : Json(nullptr);
    }
};

TEST(DeepLinkProgram, ALinkGivenToTheFirstStartWaitsAsTheCurrentLink) {
    TempHome home;
    test::Program first({"--headless", "orv://open?path=%2Ftmp%2Fr"});
    auto line = first.wait_for_line("serving its interface at");
    ASSERT_TRUE(line);
    Bridge bridge(*line);
    EXPECT_EQ(bridge.invoke("plugin:deep-link|get_current"),
              (Json{{"ok", true}, {"value", Json::array({"orv://open?path=%2Ftmp%2Fr"})}}));
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

TEST(DeepLinkProgram, ALinkGivenToASecondStartReachesTheFirstOnesInterface) {
    TempHome home;
    test::Program first({"--headless"});
    auto line = first.wait_for_line("serving its interface at");
    ASSERT_TRUE(line);
    Bridge bridge(*line);
    ASSERT_FALSE(bridge.token.empty()) << *line;

    // Registered at start-up for the program that runs.
    const std::string program = fs::canonical(ORV_TEST_PROGRAM).string();
    EXPECT_EQ(reg::get_string("HKCU\\Software\\Classes\\orv\\shell\\open\\command", "").value(),
              "\"" + program + "\" \"%1\"");

    std::promise<void> subscribed;
    std::promise<std::vector<std::pair<std::string, std::string>>> seen;
    auto watcher = std::async(std::launch::async, [&] {
        auto client = http::shared_http_client();
        http::SseParser sse;
        std::vector<std::pair<std::string, std::string>> events;
        bool first_chunk = true, done = false;
        http::Request req{
            "GET", bridge.base + "/events", {{"x-orv-token", bridge.token}}, {}, std::chrono::milliseconds(0)};
        (void)client->stream(req, [&](std::string_view chunk) {
            if (std::exchange(first_chunk, false)) subscribed.set_value();
            sse.feed(chunk, [&](const http::SseEvent& e) {
                if (done || (e.event != "orv://deep-link" && e.event != "single-instance")) return;
                events.emplace_back(e.event, e.data);
                if (e.event == "single-instance") {
                    done = true;
                    seen.set_value(events);
                }
            });
            return !done;
        });
    });
    ASSERT_EQ(subscribed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    auto second = test::run_program({"ORV://open/./repo?path=%2Ftmp%2Fr"});
    EXPECT_EQ(second.code, 0) << second.err;
    auto fut = seen.get_future();
    ASSERT_EQ(fut.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto events = fut.get();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"orv://deep-link", R"("orv://open/repo?path=%2Ftmp%2Fr")"}));
    EXPECT_EQ(events[1].first, "single-instance");
    EXPECT_EQ(codec::parse(events[1].second).value().back(), "ORV://open/./repo?path=%2Ftmp%2Fr");
    watcher.wait();

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
}

} // namespace
} // namespace orv::startup
