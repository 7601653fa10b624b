// Loads the interface bridge the way the slow-client attack does and times everyone else:
// `orv_bridge_load [CLIENTS] [SLOW] [SECONDS]` (default 50 clients, 40 of them slow, 12 s).
// A slow client sends one byte of a request head every 4.5 s and, once the bridge drops it,
// connects again; each other client sends POST /invoke every 10 ms, half of them on a new
// connection each time. A request's time runs from when it was due, not from when a client
// stuck behind an earlier one got to send it, so a stall counts for every request it delays.
// Prints the number of answers and their p50, p99 and maximum in milliseconds, and the number
// of failed requests.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "runtime/runtime.hpp"
#include "shell/bridge.hpp"
#include "support/raw_connection.hpp"
#include "support/temp_dir.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSlowByteEvery = std::chrono::milliseconds(4500);
constexpr auto kRequestEvery = std::chrono::milliseconds(10);

struct Figures {
    std::mutex mu;
    std::vector<double> ms;
    std::size_t failed = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One client that asks on a fixed schedule until `until`.
void run_client(std::uint16_t port, const std::string& token, bool fresh_connections, Clock::time_point until,
                Figures& out) {
    auto connect = [&] {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
        c->set_keep_alive(!fresh_connections);
        c->set_read_timeout(30, 0);
        // The client writes head and body apart: without this, Nagle and delayed ACKs add 40 ms.
        c->set_tcp_nodelay(true);
        return c;
    };
    auto client = connect();
    const httplib::Headers headers{{"x-orv-token", token}};
    const std::string body = R"({"cmd":"distribution_channel","args":{}})";
    for (auto due = Clock::now(); due < until; due += kRequestEvery) {
        std::this_thread::sleep_until(due);
        if (fresh_connections) client = connect();
        auto res = client->Post("/invoke", headers, body, "application/json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
        std::lock_guard lock(out.mu);
        if (res && res->status == 200)
            out.ms.push_back(ms);
        else
            ++out.failed;
    }
}

} // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 50;
    const int slow_count = argc > 2 ? std::atoi(argv[2]) : 40;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 12;
    if (clients < 1 || slow_count < 0 || slow_count >= clients || seconds < 1) {
        std::fprintf(stderr, "usage: %s [CLIENTS] [SLOW < CLIENTS] [SECONDS]\n", argv[0]);
        return 2;
    }
    // The bridge writes nothing, but the program's folders must never be the real home's.
    orv::test::TempHome home;
    orv::runtime::start();
    orv::shell::AppHandle app;
    orv::shell::Bridge bridge(app);
    if (auto r = bridge.start(); !r) {
        std::fprintf(stderr, "%s\n", r.error().display().c_str());
        return 1;
    }
    const auto port = bridge.port();
    const auto until = Clock::now() + std::chrono::seconds(seconds);

    std::vector<std::unique_ptr<orv::test::RawConnection>> slow;
    for (int i = 0; i < slow_count; ++i)
        slow.push_back(std::make_unique<orv::test::RawConnection>(port));

    Figures figures;
    std::vector<std::future<void>> running;
    for (int i = 0; i < clients - slow_count; ++i) {
        auto done = std::make_shared<std::promise<void>>();
        running.push_back(done->get_future());
        orv::runtime::spawn_blocking([&, i, done] {
            run_client(port, bridge.token(), i % 2 == 1, until, figures);
            done->set_value();
        });
    }
    std::size_t reconnects = 0;
    const char head[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::size_t sent = 0;
    while (Clock::now() < until) {
        for (auto& c : slow) {
            if (!c->waiting()) {
                c = std::make_unique<orv::test::RawConnection>(port);
                ++reconnects;
            }
            c->send(std::string_view(head + sent % (sizeof head - 1), 1));
        }
        ++sent;
        std::this_thread::sleep_for(std::min<Clock::duration>(kSlowByteEvery, until - Clock::now()));
    }
    for (auto& r : running)
        r.wait();
    slow.clear();
    bridge.stop();

    std::lock_guard lock(figures.mu);
    const auto answers = figures.ms.size();
    const double p50 = percentile(figures.ms, 0.50);
    const double p99 = percentile(figures.ms, 0.99);
    const double max = figures.ms.empty() ? 0 : figures.ms.back();
    std::printf("clients %d (slow %d) for %d s: answers %zu, failed %zu, slow reconnects %zu\n", clients, slow_count,
                seconds, answers, figures.failed, reconnects);
    std::printf("p50_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", p50, p99, max);
    return figures.failed == 0 ? 0 : 1;
}
