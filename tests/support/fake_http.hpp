#pragma once
// An in-process HTTP server on 127.0.0.1 for tests of remote-service clients: register the
// service's routes on server() before start(), point the client at base_url(), and read back
// what the client sent with requests().

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {

struct RecordedRequest {
    std::string method;
    std::string path; // without the query
    std::multimap<std::string, std::string> params;
    httplib::Headers headers; // names compared without regard to case
    std::string body;

    std::string header(const std::string& name) const;
};

class FakeHttp {
public:
    FakeHttp();
    // Stops the server and waits for its threads; handlers still running must have returned.
    ~FakeHttp();
    FakeHttp(const FakeHttp&) = delete;
    FakeHttp& operator=(const FakeHttp&) = delete;

    httplib::Server& server() { return server_; }
    // Binds a free port on 127.0.0.1 and serves on a thread of its own.
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string base_url() const;
    std::string url(const std::string& path) const { return base_url() + path; }

    // Every request answered so far, in the order they finished.
    std::vector<RecordedRequest> requests() const;

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> listen_returned_{false};
    int port_ = -1;
    mutable std::mutex mu_;
    std::vector<RecordedRequest> requests_;
};

} // namespace orv::test
