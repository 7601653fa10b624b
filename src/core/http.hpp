#pragma once
// The program's one HTTP client (libcurl): fixed user agent, request time-out, TLS with the
// system store, optional proxy, JSON helpers and streaming for server-sent events. Every forge,
// AI, sync and integration client is a thin layer over it. Blocking: run requests on the
// blocking pool.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::http {

inline constexpr std::string_view kUserAgent = "orvane/" ORV_VERSION;
inline constexpr std::chrono::seconds kRequestTimeout{30};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method = "GET";
    std::string url;
    Headers headers;
    std::string body;
    // This request's own time-out in place of the client's; zero means none (long streams).
    std::optional<std::chrono::milliseconds> timeout;
};

struct Response {
    long status = 0;
    Headers headers; // of the final response (after redirects), in the order received
    std::string body;

    bool ok() const { return status >= 200 && status < 300; }
    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    Result<Json> json() const;
};

// Receives a successful (2xx) body piece by piece as it arrives; false stops the transfer.
using ChunkFn = std::function<bool(std::string_view chunk)>;

class Client {
public:
    // Any status is a response; only a failed exchange (no connection, time-out, TLS) is an
    // error, with curl's text.
    Result<Response> send(const Request& req) const;
    // As send, but a 2xx body goes to `on_chunk` instead of into the response. Other statuses
    // keep their body in the response, so the caller can read the error the server sent.
    Result<Response> stream(const Request& req, const ChunkFn& on_chunk) const;

    // The value's compact text as the body, JSON content type and accept header.
    Result<Response> send_json(std::string method, std::string url, const Json& body, Headers headers = {}) const;
    Result<Response> get(std::string url, Headers headers = {}) const;

    // "http://host:port", "socks5h://host:port"; empty: the environment's proxy variables.
    Client& set_proxy(std::string proxy);
    Client& set_timeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return timeout_; }
    std::string_view user_agent() const { return kUserAgent; }

private:
    struct Shared;
    explicit Client(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    friend Result<Client> shared_http_client();

    Result<Response> perform(const Request& req, const ChunkFn* on_chunk) const;

    std::shared_ptr<Shared> shared_; // connection pool and TLS sessions of this client
    std::string proxy_;
    std::chrono::milliseconds timeout_{kRequestTimeout};
};

// A new client with its own connection pool; callers keep one per operation.
Result<Client> shared_http_client();

// Splits a byte stream into lines ending at "\n", "\r\n" or "\r", across chunk boundaries.
class LineSplitter {
public:
    void feed(std::string_view chunk, const std::function<void(std::string_view line)>& on_line);
    // The last line, when the stream did not end with a line break.
    void finish(const std::function<void(std::string_view line)>& on_line);

private:
    std::string pending_;
    bool after_cr_ = false;
};

struct SseEvent {
    std::string event = "message";
    std::string data; // the data lines joined with "\n"
    std::string id;   // the last id seen on the stream
};

// Server-sent events from a byte stream: an event is dispatched at each blank line when it has
// data; comment lines (":") and retry fields are skipped.
class SseParser {
public:
    void feed(std::string_view chunk, const std::function<void(const SseEvent&)>& on_event);
    // Dispatches an event the stream ended in the middle of, since some servers end without
    // the final blank line.
    void finish(const std::function<void(const SseEvent&)>& on_event);

private:
    void line(std::string_view l, const std::function<void(const SseEvent&)>& on_event);
    void dispatch(const std::function<void(const SseEvent&)>& on_event);

    LineSplitter lines_;
    std::string event_;
    std::string data_;
    bool has_data_ = false;
    std::string last_id_;
};

} // namespace orv::http
