#include "support/fake_http.hpp"

#include <stdexcept>

namespace orv::test {

std::string RecordedRequest::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

FakeHttp::FakeHttp() {
    // Idle keep-alive connections must not hold up the server's stop for long.
    server_.set_keep_alive_timeout(1);
    // Recorded before the response goes out, so a client that has its answer sees its request.
    server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        RecordedRequest r{req.method, req.path, {}, req.headers, req.body};
        for (const auto& [k, v] : req.params)
            r.params.emplace(k, v);
        std::lock_guard lock(mu_);
        requests_.push_back(std::move(r));
    });
}

FakeHttp::~FakeHttp() {
    if (!thread_.joinable()) return;
    // stop() only acts once the accept loop runs; a server stopped right after start() would
    // otherwise keep listening and the join would never return.
    while (!server_.is_running() && !listen_returned_)
        std::this_thread::yield();
    server_.stop();
    thread_.join();
}

void FakeHttp::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("fake HTTP server could not bind 127.0.0.1");
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listen_returned_ = true;
    });
}

std::string FakeHttp::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedRequest> FakeHttp::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

} // namespace orv::test
