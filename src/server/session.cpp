#include "server/session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "core/log.hpp"
#include "core/percent.hpp"
#include "runtime/runtime.hpp"

ORV_LOG_TARGET("orvane_lib::server::http")

namespace orv::server::detail {
namespace {

template <class Message> void put_fields(Message& msg, const Fields& own, const Fields& defaults) {
    for (const auto& [name, value] : own)
        msg.insert(name, value);
    for (const auto& [name, value] : defaults)
        if (!field_value(own, name)) msg.insert(name, value);
}

// The answer a failed read deserves: a request over a limit or not HTTP gets one, a failed or
// timed-out socket none.
std::optional<Response> refusal_for(const beast::error_code& ec) {
    if (ec == http::error::header_limit) return Response::text(431);
    if (ec == http::error::body_limit) return Response::text(413);
    if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message)
        return Response::text(400);
    return std::nullopt;
}

} // namespace

const Handler* Routes::find(const std::string& asked, const std::string& path) const {
    // HEAD is answered as GET would be, without the body (Session::send drops it).
    const std::string method = asked == "HEAD" ? "GET" : asked;
    if (auto it = exact.find({method, path}); it != exact.end()) return &it->second;
    if (auto it = fallback.find(method); it != fallback.end()) return &it->second;
    return nullptr;
}

bool Hub::add(const std::shared_ptr<Session>& s) {
    std::lock_guard lock(mu);
    if (stopping) return false;
    live.emplace(s.get(), s);
    return true;
}

void Hub::remove(Session* s) {
    std::shared_ptr<Session> last;
    {
        std::lock_guard lock(mu);
        auto it = live.find(s);
        if (it == live.end()) return;
        last = std::move(it->second);
        live.erase(it);
    }
    changed.notify_all();
}

bool Hub::enter() {
    std::lock_guard lock(mu);
    if (stopping) return false;
    ++running;
    return true;
}

void Hub::leave() {
    {
        std::lock_guard lock(mu);
        --running;
    }
    changed.notify_all();
}

bool Hub::deliver(const std::weak_ptr<Session>& session, std::function<void(Session&)> fn) {
    std::lock_guard lock(mu);
    if (!open) return false;
    auto s = session.lock();
    if (!s) return false;
    auto exec = s->executor();
    asio::post(exec, [s = std::move(s), fn = std::move(fn)] { fn(*s); });
    return true;
}

bool StreamState::write(std::string bytes) {
    if (ended) return false;
    if (!hub->deliver(session, [bytes = std::move(bytes)](Session& s) mutable { s.stream_write(std::move(bytes)); })) {
        end();
        return false;
    }
    return !ended;
}

void StreamState::close() {
    if (!hub->deliver(session, [](Session& s) { s.stream_close(); })) end();
}

void StreamState::end() {
    if (ended.exchange(true)) return;
    // Moved out: what on_end holds (often this stream) is let go once it has run.
    auto fn = std::move(on_end);
    if (fn) fn();
}

Exchange::~Exchange() {
    if (answered) return;
    lg().error("a request handler dropped its reply unanswered");
    hub->deliver(session, [](Session& s) { s.send(Response::text(500)); });
}

Session::Session(asio::ip::tcp::socket socket, const Options& options, const Routes& routes, std::shared_ptr<Hub> hub)
    : stream_(std::move(socket)), options_(options), routes_(routes), hub_(std::move(hub)) {}

void Session::start() {
    asio::dispatch(executor(), [self = shared_from_this()] { self->await_request(); });
}

void Session::wind_down() {
    asio::post(executor(), [self = shared_from_this()] {
        self->winding_ = true;
        if (!self->answering_) self->finish();
    });
}

void Session::await_request() {
    if (closed_) return;
    if (buffer_.size() > 0) return read_head();
    // Waiting costs a socket and a timer; the head deadline starts with the first byte.
    stream_.expires_after(options_.idle_limit);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (ec || self->closed_) return self->finish();
        self->buffer_.commit(n);
        self->read_head();
    });
}

void Session::read_head() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(options_.max_head_bytes));
    parser_->body_limit(options_.max_body_bytes);
    stream_.expires_after(options_.head_deadline);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_head(ec); });
}

void Session::on_head(beast::error_code ec) {
    if (closed_) return;
    keep_alive_ = false;
    head_only_ = false;
    version_ = 11;
    if (auto refused = ec ? refusal_for(ec) : std::nullopt) {
        keep_alive_ = false;
        return send(std::move(*refused));
    }
    if (ec) return finish();

    const auto& head = parser_->get();
    version_ = head.version() == 10 ? 10 : 11;
    keep_alive_ = head.keep_alive();
    request_ = Request{};
    request_.method = std::string(head.method_string());
    request_.target = std::string(head.target());
    head_only_ = request_.method == "HEAD";
    for (const auto& f : head)
        request_.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    std::string_view target = request_.target;
    if (!target.starts_with('/')) return refuse(Response::text(400));
    const auto q = target.find('?');
    request_.path = percent::decode(target.substr(0, q));
    if (q != std::string_view::npos) request_.query = std::string(target.substr(q + 1));

    if (routes_.guard)
        if (auto refused = routes_.guard(request_)) return refuse(std::move(*refused));
    const Handler* handler = routes_.find(request_.method, request_.path);
    if (!handler) return refuse(Response::text(404));
    if (parser_->is_done()) return run(handler);
    read_body(handler);
}

void Session::read_body(const Handler* handler) {
    auto read = [self = shared_from_this(), handler] {
        self->stream_.expires_after(self->options_.body_deadline);
        http::async_read(self->stream_, self->buffer_, *self->parser_,
                         [self, handler](beast::error_code ec, std::size_t) { self->on_body(ec, handler); });
    };
    auto expect = request_.header("Expect");
    if (!expect || !beast::iequals(beast::string_view(expect->data(), expect->size()), "100-continue")) return read();
    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    stream_.expires_after(options_.write_deadline);
    asio::async_write(stream_, asio::buffer(kContinue),
                      [self = shared_from_this(), read](beast::error_code ec, std::size_t) {
                          if (ec || self->closed_) return self->finish();
                          read();
                      });
}

void Session::on_body(beast::error_code ec, const Handler* handler) {
    if (closed_) return;
    if (auto refused = ec ? refusal_for(ec) : std::nullopt) {
        keep_alive_ = false;
        return send(std::move(*refused));
    }
    if (ec) return finish();
    request_.body = std::move(parser_->get().body());
    run(handler);
}

void Session::run(const Handler* handler) {
    // A slow handler holds no timer: its connection waits for its answer as long as it takes.
    stream_.expires_never();
    if (!hub_->enter()) return finish();
    auto exchange = std::make_shared<Exchange>(weak_from_this(), hub_);
    // Counted out even when the pool drops the task unrun, so stop() never waits for it.
    auto counted = std::shared_ptr<void>(nullptr, [hub = hub_](void*) { hub->leave(); });
    runtime::spawn([handler, req = std::move(request_), exchange = std::move(exchange), counted]() mutable {
        (*handler)(std::move(req), Reply(std::move(exchange)));
    });
}

void Session::refuse(Response res) {
    // An unread body would be taken for the next request.
    if (!parser_ || !parser_->is_done()) keep_alive_ = false;
    send(std::move(res));
}

void Session::send(Response res) {
    if (closed_) return;
    auto msg = std::make_shared<http::response<http::string_body>>();
    msg->version(version_);
    msg->result(static_cast<unsigned>(res.status));
    put_fields(*msg, res.headers, options_.default_headers);
    msg->body() = std::move(res.body);
    msg->keep_alive(keep_alive_);
    msg->prepare_payload();
    if (head_only_) msg->body().clear(); // Content-Length stays the GET's
    answering_ = true;
    stream_.expires_after(options_.write_deadline);
    http::async_write(stream_, *msg,
                      [self = shared_from_this(), msg](beast::error_code ec, std::size_t) { self->on_written(ec); });
}

void Session::on_written(beast::error_code ec) {
    answering_ = false;
    if (ec || closed_ || winding_) return finish();
    if (!keep_alive_) return linger();
    await_request();
}

void Session::linger() {
    // Closing with unread bytes would reset the connection and could take the answer just
    // written with it (a 413 before its body, say): stop sending, read out what the client
    // still sends for a little while, then close.
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(options_.idle_limit);
    drain();
}

void Session::drain() {
    stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec || self->closed_) return self->finish();
        self->drain();
    });
}

void Session::start_stream(Response head, std::shared_ptr<StreamState> state) {
    if (closed_) return state->end();
    if (head_only_) {
        // A HEAD request gets the head alone; its stream ends at once.
        state->end();
        return send(std::move(head));
    }
    stream_state_ = std::move(state);
    auto msg = std::make_shared<http::response<http::empty_body>>();
    msg->version(version_);
    msg->result(static_cast<unsigned>(head.status));
    put_fields(*msg, head.headers, options_.default_headers);
    msg->keep_alive(false);
    msg->chunked(true);
    auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*msg);
    // A read stays open for the stream's life: a client that goes away ends it at once. It
    // never times out; each write has its deadline (set while this read is pending, it
    // leaves the read alone).
    stream_.expires_never();
    stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code, std::size_t) {
        // A client of a stream has nothing to say; anything it sends, or its leaving, ends it.
        self->finish();
    });
    writing_ = true;
    stream_.expires_after(options_.write_deadline);
    http::async_write_header(stream_, *serializer,
                             [self = shared_from_this(), msg, serializer](beast::error_code ec, std::size_t) {
                                 self->writing_ = false;
                                 if (ec || self->closed_) return self->finish();
                                 self->head_sent_ = true;
                                 self->pump();
                             });
}

void Session::stream_write(std::string bytes) {
    if (closed_ || closing_ || !stream_state_ || bytes.empty()) return;
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    std::string chunk = size;
    chunk += bytes;
    chunk += "\r\n";
    out_bytes_ += chunk.size();
    if (out_bytes_ > options_.max_stream_backlog) {
        lg().warn("stream ended: its client stopped reading");
        return finish();
    }
    out_.push_back(std::move(chunk));
    pump();
}

void Session::stream_close() {
    if (closed_ || closing_ || !stream_state_) return;
    closing_ = true;
    out_.push_back("0\r\n\r\n");
    pump();
}

void Session::pump() {
    if (closed_ || writing_ || !head_sent_) return;
    if (out_.empty()) {
        if (closing_) finish();
        return;
    }
    writing_ = true;
    stream_.expires_after(options_.write_deadline);
    asio::async_write(stream_, asio::buffer(out_.front()),
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          self->writing_ = false;
                          if (ec || self->closed_) return self->finish();
                          self->out_bytes_ -= self->out_.front().size();
                          self->out_.pop_front();
                          self->pump();
                      });
}

void Session::finish() {
    if (closed_) return;
    closed_ = true;
    auto self = shared_from_this();
    if (stream_state_) stream_state_->end();
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
    hub_->remove(this);
}

} // namespace orv::server::detail
