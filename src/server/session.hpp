#pragma once
// The server's inner parts: one Session per connection, the Hub the sessions and answers share,
// and the Exchange behind a Reply. Only server/ includes this.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/http_server.hpp"

namespace orv::server::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

struct Routes {
    std::map<std::pair<std::string, std::string>, Handler> exact; // (method, path)
    std::map<std::string, Handler> fallback;                      // method
    Guard guard;

    const Handler* find(const std::string& method, const std::string& path) const;
};

class Session;

// What outlives the server for answers still in flight: whether it still serves, its live
// sessions and how many handlers are running. Once stopping, no handler starts; once closed
// nothing is posted to the I/O context any more, so a late answer is dropped instead of
// reaching a context that has ended.
struct Hub {
    std::mutex mu;
    std::condition_variable changed;
    bool stopping = false;
    bool open = true;
    std::size_t running = 0;
    std::unordered_map<Session*, std::shared_ptr<Session>> live;

    bool add(const std::shared_ptr<Session>& s);
    void remove(Session* s);
    // Counts a handler in; false once closed.
    bool enter();
    void leave();
    // Runs fn on the session's strand; false when closed or the session has ended.
    bool deliver(const std::weak_ptr<Session>& session, std::function<void(Session&)> fn);
};

struct StreamState final : Stream {
    StreamState(std::weak_ptr<Session> s, std::shared_ptr<Hub> h, std::function<void()> end_fn)
        : session(std::move(s)), hub(std::move(h)), on_end(std::move(end_fn)) {}
    bool write(std::string bytes) override;
    void close() override;
    // Marks the stream ended and runs on_end, once.
    void end();

    std::weak_ptr<Session> session;
    std::shared_ptr<Hub> hub;
    std::function<void()> on_end;
    std::atomic<bool> ended{false};
};

struct Exchange {
    Exchange(std::weak_ptr<Session> s, std::shared_ptr<Hub> h) : session(std::move(s)), hub(std::move(h)) {}
    ~Exchange();

    std::weak_ptr<Session> session;
    std::shared_ptr<Hub> hub;
    std::atomic<bool> answered{false};
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(asio::ip::tcp::socket socket, const Options& options, const Routes& routes, std::shared_ptr<Hub> hub);

    asio::any_io_executor executor() { return stream_.get_executor(); }
    // From any thread.
    void start();
    // Ends the connection once the answer being written (or already queued) is out.
    void wind_down();

    // On the strand, through Hub::deliver.
    void send(Response res);
    void start_stream(Response head, std::shared_ptr<StreamState> state);
    void stream_write(std::string bytes);
    void stream_close();

private:
    void await_request();
    void read_head();
    void on_head(beast::error_code ec);
    void read_body(const Handler* handler);
    void on_body(beast::error_code ec, const Handler* handler);
    void run(const Handler* handler);
    // Answers before (or instead of) reading the body; the connection closes unless no body was due.
    void refuse(Response res);
    void on_written(beast::error_code ec);
    void linger();
    void drain();
    void pump();
    void finish();

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    const Options& options_;
    const Routes& routes_;
    std::shared_ptr<Hub> hub_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Request request_;
    unsigned version_ = 11;
    bool keep_alive_ = false;
    bool head_only_ = false; // a HEAD request: the answer goes without its body
    bool closed_ = false;
    bool answering_ = false; // an answer is being written
    bool winding_ = false;

    std::shared_ptr<StreamState> stream_state_;
    std::deque<std::string> out_;
    std::size_t out_bytes_ = 0;
    bool head_sent_ = false;
    bool writing_ = false;
    bool closing_ = false;
    char scratch_[256];
};

} // namespace orv::server::detail
