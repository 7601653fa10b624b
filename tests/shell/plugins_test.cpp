#include "shell/plugins.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include <gtk/gtk.h>

#include "runtime/runtime.hpp"
#include "shell/gtk_host.hpp"
#include "shell/hosts.hpp"
#include "shell/updater_check.hpp"
#include "support/bridge_client.hpp"
#include "support/fake_http.hpp"
#include "support/program.hpp"
#include "support/temp_dir.hpp"

namespace orv::shell {
namespace {

Json ok(Json value) { return Json{{"ok", true}, {"value", std::move(value)}}; }
// Parsed answers list their keys in byte order.
Json err(std::string text) { return Json{{"error", std::move(text)}, {"ok", false}}; }

using test::ScopedEnv;

class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::start();
        ASSERT_TRUE(bridge.start());
        client = std::make_unique<test::BridgeClient>(bridge.port(), bridge.token());
    }
    void TearDown() override { bridge.stop(); }

    // Runs `body` on a worker while the headless host serves; the loop ends when it returns.
    int headless(const std::function<void(test::BridgeClient&)>& body) {
        return run_headless_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
            runtime::spawn([a, &body, this] {
                body(*client);
                if (Host* h = a.host()) h->exit(0);
            });
            return {};
        });
    }

    test::TempHome home;
    AppHandle app;
    Bridge bridge{app};
    std::unique_ptr<test::BridgeClient> client;
};

TEST_F(PluginsTest, AppAndOsAnswerTheProgramsIdentity) {
    utsname u{};
    uname(&u);
    headless([&](test::BridgeClient& c) {
        const std::pair<const char*, Json> cases[] = {
            {"plugin:app|version", "2.5.30"},    {"plugin:app|shell_version", "2.5.30"},
            {"plugin:app|name", "Orvane"},       {"plugin:app|identifier", "com.wexholt.orvane"},
            {"plugin:app|bundle_type", nullptr}, {"plugin:app|supports_multiple_windows", true},
            {"plugin:os|platform", "linux"},     {"plugin:os|os_type", "linux"},
            {"plugin:os|family", "unix"},        {"plugin:os|arch", u.machine},
            {"plugin:os|exe_extension", ""},
        };
        for (const auto& [cmd, value] : cases)
            EXPECT_EQ(c.invoke(cmd), ok(value)) << cmd;
        auto version = c.invoke("plugin:os|version");
        EXPECT_TRUE(version["value"].is_string() && !version["value"].get<std::string>().empty()) << version;
    });
}

TEST_F(PluginsTest, OsLocaleIsALanguageTag) {
    ScopedEnv messages("LC_MESSAGES", "");
    const std::pair<const char*, Json> cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"pt_BR", "pt-BR"}, {"sr_RS@latin", "sr-RS"}, {"C", nullptr}, {"POSIX", nullptr}};
    headless([&](test::BridgeClient& c) {
        for (const auto& [lang, tag] : cases) {
            ScopedEnv all("LC_ALL", lang);
            EXPECT_EQ(c.invoke("plugin:os|locale"), ok(tag)) << lang;
        }
    });
}

TEST_F(PluginsTest, RefusedAndUnknownNamesNeverRun) {
    headless([&](test::BridgeClient& c) {
        for (const char* cmd :
             {"plugin:os|hostname", "plugin:process|exit", "plugin:dialog|message", "plugin:shell|execute",
              "plugin:window|close", "plugin:window|set_size", "plugin:OS|locale", "plugin:os|locale "})
            EXPECT_EQ(c.invoke(cmd), err(std::string("Command ") + cmd + " not allowed by ACL")) << cmd;
        // Not a plugin name: the dispatcher's, which has no such command.
        EXPECT_EQ(c.invoke("Plugin:os|locale"), err("Command Plugin:os|locale not found"));
    });
    EXPECT_FALSE(restart_requested(app));
}

TEST_F(PluginsTest, WindowClipboardAndDialogsSayTheyNeedTheWindow) {
    headless([&](test::BridgeClient& c) {
        EXPECT_EQ(c.invoke("plugin:window|title"), err("the window is not available in headless mode"));
        EXPECT_EQ(c.invoke("plugin:window|set_title", {{"value", "x"}}),
                  err("the window is not available in headless mode"));
        EXPECT_EQ(c.invoke("plugin:clipboard-manager|write_text", {{"text", "x"}}),
                  err("the clipboard is not available in headless mode"));
        EXPECT_EQ(c.invoke("plugin:clipboard-manager|read_text"),
                  err("the clipboard is not available in headless mode"));
        EXPECT_EQ(c.invoke("plugin:dialog|open", {{"options", Json::object()}}),
                  err("a file dialog is not available in headless mode"));
        EXPECT_EQ(c.invoke("plugin:window|get_all_windows"), ok(Json::array()));
        EXPECT_EQ(c.invoke("plugin:webview|get_all_webviews"), ok(Json::array()));
    });
}

TEST_F(PluginsTest, ArgumentsDecodeWithTheCommandsName) {
    headless([&](test::BridgeClient& c) {
        EXPECT_EQ(c.invoke("plugin:notification|notify", {{"options", {{"body", "b"}}}}),
                  err("invalid args `options` for command `plugin:notification|notify`: missing field `title`"));
        EXPECT_EQ(c.invoke("plugin:clipboard-manager|write_text"),
                  err("invalid args `text` for command `plugin:clipboard-manager|write_text`: command "
                      "plugin:clipboard-manager|write_text missing required key text"));
        EXPECT_EQ(c.invoke("plugin:event|listen", {{"event", "bad name!"}}),
                  err("only alphanumeric, '-', '/', ':', '_' permitted for event names"));
    });
}

TEST_F(PluginsTest, EventsEmittedByThePageReachEveryListener) {
    std::promise<void> opened;
    std::promise<std::string> seen;
    const std::string wanted = "event: orv:ping\ndata: {\"n\":1}\n\n";
    runtime::spawn_blocking([&, port = bridge.port(), token = bridge.token()] {
        httplib::Client events("127.0.0.1", port);
        events.set_read_timeout(60, 0);
        std::string text;
        bool done = false;
        events.Get(
            "/events", {{"x-orv-token", token}},
            [&](const httplib::Response&) {
                opened.set_value();
                return true;
            },
            [&](const char* data, std::size_t n) {
                text.append(data, n);
                if (text.find(wanted) == std::string::npos) return true;
                done = true;
                seen.set_value(text);
                return false;
            });
        if (!done) seen.set_value(text);
    });
    headless([&](test::BridgeClient& c) {
        opened.get_future().wait();
        auto first = c.invoke("plugin:event|listen", {{"event", "orv:ping"}, {"target", {{"kind", "Any"}}}});
        auto second = c.invoke("plugin:event|listen", {{"event", "orv:ping"}});
        ASSERT_TRUE(first["value"].is_number() && second["value"].is_number());
        EXPECT_NE(first["value"], second["value"]);
        EXPECT_EQ(c.invoke("plugin:event|unlisten", {{"event", "orv:ping"}, {"eventId", second["value"]}}),
                  ok(nullptr));
        EXPECT_EQ(c.invoke("plugin:event|emit", {{"event", "orv:ping"}, {"payload", {{"n", 1}}}}), ok(nullptr));
        EXPECT_NE(seen.get_future().get().find(wanted), std::string::npos);
    });
}

TEST_F(PluginsTest, NotificationPermissionIsGrantedAndDeepLinksComeFromTheHolder) {
    headless([&](test::BridgeClient& c) {
        EXPECT_EQ(c.invoke("plugin:notification|is_permission_granted"), ok(true));
        EXPECT_EQ(c.invoke("plugin:notification|request_permission"), ok("granted"));
        EXPECT_EQ(c.invoke("plugin:notification|get_pending"), ok(Json::array()));
        EXPECT_EQ(c.invoke("plugin:deep-link|get_current"), ok(nullptr));
        set_current_deep_links(app, {"orv://open?path=/r"});
        EXPECT_EQ(c.invoke("plugin:deep-link|get_current"), ok(Json::array({"orv://open?path=/r"})));

        std::vector<std::string> registered;
        set_scheme_registrar(app, [&](std::string_view s) -> Result<void> {
            registered.emplace_back(s);
            return {};
        });
        EXPECT_EQ(c.invoke("plugin:deep-link|register", {{"protocol", "orv"}}), ok(nullptr));
        EXPECT_EQ(registered, std::vector<std::string>{"orv"});
    });
}

TEST_F(PluginsTest, ShellOpensOnlyHttpsAddressesWithoutWhiteSpace) {
    test::TempDir bin;
    const auto log = bin / "opened.txt";
    test::write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + log.string() + "\"\n");
    chmod((bin / "xdg-open").c_str(), 0755);
    ScopedEnv path("PATH", bin.path().string() + ":" + std::getenv("PATH"));
    headless([&](test::BridgeClient& c) {
        EXPECT_EQ(c.invoke("plugin:shell|open", {{"path", "https://example.com/a?b=c"}}), ok(nullptr));
        for (const char* target :
             {"http://example.com", "https://exa mple.com", "https://example.com\n", "https://example.com\t",
              "https://", "file:///etc/passwd", "/etc/passwd", " https://example.com", ""}) {
            auto answer = c.invoke("plugin:shell|open", {{"path", target}});
            EXPECT_EQ(answer["ok"], false) << target;
            EXPECT_EQ(answer["error"],
                      std::string("Not allowed to open `") + target + "`: only https addresses without white space");
        }
        EXPECT_EQ(c.invoke("plugin:shell|open", {{"path", "https://example.com"}, {"with", "firefox"}}),
                  err("opening with a chosen program is not allowed"));
    });
    EXPECT_EQ(test::read_file(log), "https://example.com/a?b=c|");
}

TEST_F(PluginsTest, RestartEndsTheLoopAndAsksStartUpToRunAgain) {
    // The loop can end before the client has read the answer: wait for it before the fixture goes.
    std::promise<void> answered;
    int code = run_headless_host(app, bridge, [&](const AppHandle&) -> Result<void> {
        runtime::spawn([this, &answered] {
            client->invoke("plugin:process|restart");
            answered.set_value();
        });
        return {};
    });
    answered.get_future().wait();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(restart_requested(app));
}

// The real program: a restart replaces the process with a new run that serves anew.
TEST(PluginsProgram, RestartStartsTheProgramAgain) {
    test::TempHome home;
    test::Program program({"--headless"});
    auto first = program.wait_for_line("serving its interface at ");
    ASSERT_TRUE(first);
    const std::string url = first->substr(first->find("http://"));
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(17, url.find('/', 17) - 17)));
    test::BridgeClient client(port, url.substr(url.find("token=") + 6));
    EXPECT_EQ(client.invoke("plugin:process|restart"), ok(nullptr));
    auto second = program.wait_for_line("serving its interface at ");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first); // a new port and token
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0);
}

TEST(UpdaterCheck, AsksTheEndpointsInOrderAndOffersOnlyANewerRelease) {
    test::FakeHttp server;
    int calls = 0;
    Json release = {{"version", "v2.5.31"},
                    {"notes", "Fixes"},
                    {"pub_date", "2026-01-02T03:04:05Z"},
                    {"platforms", {{"linux-x86_64", {{"url", "https://x/orvane.deb"}, {"signature", "sig"}}}}}};
    server.server().Get("/down/linux-x86_64", [&](const httplib::Request&, httplib::Response& res) {
        ++calls;
        res.status = 503;
    });
    server.server().Get("/latest/linux-x86_64.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(release.dump(), "application/json");
    });
    server.server().Get("/none", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.start();
    UpdateCheckOptions options;
    options.arch = "x86_64";
    const std::vector<std::string> endpoints = {server.url("/down/{{target}}-{{arch}}"),
                                                server.url("/latest/{{target}}-{{arch}}.json")};

    auto found = check_for_update(endpoints, "2.5.30", options);
    ASSERT_TRUE(found);
    ASSERT_TRUE(*found);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(codec::encode(**found), (Json{{"currentVersion", "2.5.30"},
                                            {"version", "2.5.31"},
                                            {"date", "2026-01-02T03:04:05Z"},
                                            {"body", "Fixes"},
                                            {"rawJson", codec::parse(release.dump()).value()}}));

    // The same or an older release, an answer without a document, nothing for this platform, or
    // no endpoint reached: nothing to offer.
    EXPECT_FALSE(*check_for_update(endpoints, "2.5.31", options));
    EXPECT_FALSE(*check_for_update(endpoints, "3.0.0", options));
    EXPECT_FALSE(*check_for_update({server.url("/none"), endpoints[1]}, "2.5.30", options));
    options.arch = "aarch64";
    EXPECT_FALSE(*check_for_update(endpoints, "2.5.30", options));
    EXPECT_FALSE(*check_for_update({"http://127.0.0.1:1/{{target}}"}, "2.5.30", options));
    // Downgrades are offered when asked for.
    options.arch = "x86_64";
    options.allow_downgrades = true;
    EXPECT_TRUE(*check_for_update(endpoints, "3.0.0", options));
    EXPECT_EQ(update_endpoint_url("https://u/{{target}}/{{arch}}/{{current_version}}", "linux", "x86_64", "2.5.30"),
              "https://u/linux/x86_64/2.5.30");
}

TEST_F(PluginsTest, UpdaterCheckAsksTheEndpointsOfTheRun) {
    test::FakeHttp server;
    server.server().Get(R"(/latest/linux-[\w]+)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"version":"9.0.0","url":"https://x/o.deb","signature":"s"})", "application/json");
    });
    server.start();
    headless([&](test::BridgeClient& c) {
        // The test home empties the endpoints: nothing to ask, nothing offered.
        EXPECT_EQ(c.invoke("plugin:updater|check"), ok(nullptr));
        ScopedEnv endpoints("ORV_UPDATER_ENDPOINTS",
                            "http://127.0.0.1:1/x " + server.url("/latest/{{target}}-{{arch}}"));
        auto answer = c.invoke("plugin:updater|check");
        EXPECT_EQ(answer["value"]["version"], "9.0.0") << answer;
        EXPECT_EQ(answer["value"]["currentVersion"], "2.5.30");
    });
}

// --- with the GTK window -----------------------------------------------------------------

class GtkPluginsTest : public PluginsTest {
protected:
    void SetUp() override {
        setenv("GSETTINGS_BACKEND", "memory", 1);
        if (!display_available()) GTEST_SKIP() << "no display (run under xvfb-run)";
        PluginsTest::SetUp();
    }

    int windowed(const std::function<void(test::BridgeClient&, GtkHost&)>& body) {
        return run_gtk_host(app, bridge, [&](const AppHandle& a) -> Result<void> {
            runtime::spawn([a, &body, this] {
                auto* host = dynamic_cast<GtkHost*>(a.host());
                body(*client, *host);
                host->exit(0);
            });
            return {};
        });
    }
};

TEST_F(GtkPluginsTest, WindowCommandsActOnTheMainWindow) {
    windowed([&](test::BridgeClient& c, GtkHost& host) {
        EXPECT_EQ(c.invoke("plugin:window|title"), ok("Orvane"));
        EXPECT_EQ(c.invoke("plugin:window|set_title", {{"value", "Orvane v2.5.30 (Build 1470)"}}), ok(nullptr));
        EXPECT_EQ(c.invoke("plugin:window|title", {{"label", "main"}}), ok("Orvane v2.5.30 (Build 1470)"));
        EXPECT_EQ(c.invoke("plugin:window|title", {{"label", "other"}}), err("window not found"));
        EXPECT_EQ(c.invoke("plugin:window|get_all_windows"), ok(Json::array({"main"})));
        EXPECT_EQ(c.invoke("plugin:window|is_resizable"), ok(true));
        EXPECT_EQ(c.invoke("plugin:window|is_decorated"), ok(true));
        EXPECT_EQ(c.invoke("plugin:window|is_fullscreen"), ok(false));
        auto size = c.invoke("plugin:window|inner_size")["value"];
        EXPECT_GE(size["width"].get<int>(), 1100);
        EXPECT_GE(size["height"].get<int>(), 720);
        EXPECT_TRUE(c.invoke("plugin:window|primary_monitor")["value"]["size"].is_object());

        EXPECT_EQ(c.invoke("plugin:window|hide"), ok(nullptr));
        EXPECT_FALSE(host.is_visible("main"));
        EXPECT_EQ(c.invoke("plugin:window|is_visible"), ok(false));
        EXPECT_EQ(c.invoke("plugin:window|show"), ok(nullptr));
        EXPECT_TRUE(host.is_visible("main"));
        EXPECT_EQ(c.invoke("plugin:webview|get_all_webviews"),
                  ok(Json::array({{{"label", "main"}, {"windowLabel", "main"}}})));
    });
}

TEST_F(GtkPluginsTest, ClipboardTextRoundTrips) {
    windowed([&](test::BridgeClient& c, GtkHost&) {
        EXPECT_EQ(c.invoke("plugin:clipboard-manager|write_text", {{"text", "Share Orvane ✓"}}), ok(nullptr));
        EXPECT_EQ(c.invoke("plugin:clipboard-manager|read_text"), ok("Share Orvane ✓"));
    });
}

// Answers the open file chooser as the user would, until it has closed: a chooser ignores an
// accept while it still loads its folder, and the user would click again.
bool answer_file_dialog(GtkHost& host, int response) {
    bool answered = false;
    for (int attempt = 0; attempt < 5000; ++attempt) {
        std::promise<bool> open;
        host.with_native_window("main", [&](void*) {
            bool hit = false;
            GList* tops = gtk_window_list_toplevels();
            for (GList* t = tops; t && !hit; t = t->next)
                if (GTK_IS_FILE_CHOOSER_DIALOG(t->data) && gtk_widget_get_visible(GTK_WIDGET(t->data))) {
                    gtk_dialog_response(GTK_DIALOG(t->data), response);
                    hit = true;
                }
            g_list_free(tops);
            open.set_value(hit);
        });
        if (open.get_future().get())
            answered = true;
        else if (answered)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the chooser is still busy
    }
    return false;
}

TEST_F(GtkPluginsTest, FileDialogsAnswerThePickedPathOrNull) {
    test::TempDir dir;
    windowed([&](test::BridgeClient& c, GtkHost& host) {
        auto save = std::async(std::launch::async, [&] {
            return c.invoke("plugin:dialog|save",
                            {{"options", {{"title", "Export"}, {"defaultPath", (dir / "report.txt").string()}}}});
        });
        ASSERT_TRUE(answer_file_dialog(host, GTK_RESPONSE_ACCEPT));
        EXPECT_EQ(save.get(), ok((dir / "report.txt").string()));

        test::BridgeClient other(bridge.port(), bridge.token());
        auto open = std::async(std::launch::async, [&] {
            return other.invoke("plugin:dialog|open", {{"options", {{"directory", true}, {"multiple", false}}}});
        });
        ASSERT_TRUE(answer_file_dialog(host, GTK_RESPONSE_CANCEL));
        EXPECT_EQ(open.get(), ok(nullptr));
    });
}

} // namespace
} // namespace orv::shell
