#pragma once
// The program's HTTP server for its loopback bridges: asynchronous I/O on a few threads of its
// own, so a connection that sends slowly or not at all costs a socket and a timer, never a
// thread. Every request head must arrive whole within a deadline, and its body within another;
// idle keep-alive connections are closed. Handlers run on the worker pool and answer through
// their Reply whenever they are done, from any thread; a streamed answer (server-sent events)
// keeps its connection and is written to over time. stop() ends every connection and returns
// once the I/O threads have.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace orv::server {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The value of the first field named `name` (any letter case); none when absent.
std::optional<std::string_view> field_value(const Fields& fields, std::string_view name);

struct Request {
    std::string method; // as sent: "GET", "POST", ...
    std::string target; // as sent: path and query
    std::string path;   // the target's path, percent-decoded
    std::string query;  // what follows '?', as sent
    Fields headers;
    std::string body; // empty for the guard, which runs before the body is read

    std::optional<std::string_view> header(std::string_view name) const { return field_value(headers, name); }
    // The first value of a query parameter, percent-decoded ('+' is a space); none when absent.
    std::optional<std::string> query_param(std::string_view name) const;
};

struct Response {
    int status = 200;
    Fields headers;
    std::string body;

    // Replaces every field of that name.
    void set_header(std::string_view name, std::string value);
    void set_body(std::string content, std::string_view content_type);
    // A plain-text answer: `text` or, when empty, the status's reason ("Not Found").
    static Response text(int status, std::string text = {});
};

// The body of a streamed answer. Safe to use from any thread, also after the server stopped.
class Stream {
public:
    virtual ~Stream() = default;
    // Queues bytes for the client; false once the stream has ended (client gone, too far
    // behind, closed, server stopped).
    virtual bool write(std::string bytes) = 0;
    // Ends the body once what is queued has been written.
    virtual void close() = 0;
};

namespace detail {
struct Exchange;
}

// The one answer to one request, given once from any thread. A Reply dropped unanswered
// answers 500, so a handler's fault never leaves its client waiting.
class Reply {
public:
    explicit Reply(std::shared_ptr<detail::Exchange> ex) : ex_(std::move(ex)) {}
    void send(Response res) const;
    // Sends `head` (its body ignored) and keeps the connection for a body written over time;
    // `on_end` runs once when the stream ends, whatever ended it.
    std::shared_ptr<Stream> stream(Response head, std::function<void()> on_end) const;

private:
    std::shared_ptr<detail::Exchange> ex_;
};

using Handler = std::function<void(Request, Reply)>;
// Looks at a request's head before its body is read; an answer given here is final.
using Guard = std::function<std::optional<Response>(const Request&)>;

struct Options {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0; // 0: a free port
    std::size_t io_threads = 2;
    std::size_t max_head_bytes = 64 * 1024;
    std::size_t max_body_bytes = 1024 * 1024;
    // From a connection's first byte of a request to the end of its head.
    std::chrono::milliseconds head_deadline{10'000};
    // From the end of the head to the end of the body.
    std::chrono::milliseconds body_deadline{60'000};
    // How long a connection may wait for its next request (and a new one for its first byte).
    std::chrono::milliseconds idle_limit{5'000};
    // How long one write may wait for a client that does not read.
    std::chrono::milliseconds write_deadline{30'000};
    // Bytes a stream may hold for a client that reads too slowly before the stream is ended.
    std::size_t max_stream_backlog = 8 * 1024 * 1024;
    // Sent with every answer, the server's own refusals included, unless the answer sets them.
    Fields default_headers;
};

class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Routes are set before start(). An exact path for one method, a fallback for every other
    // path of a method; a request nothing matches gets 404.
    void route(std::string method, std::string path, Handler handler);
    void fallback(std::string method, Handler handler);
    void guard(Guard guard);

    // Binds and listens with the system's largest backlog.
    Result<void> start();
    void stop();
    std::uint16_t port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orv::server
