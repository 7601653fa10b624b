#include "server/http_server.hpp"

#include <climits>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "core/log.hpp"
#include "runtime/runtime.hpp"
#include "server/session.hpp"

ORV_LOG_TARGET("orvane_lib::server::http")

namespace orv::server {

using detail::asio::ip::tcp;
namespace asio = detail::asio;

void Reply::send(Response res) const {
    if (ex_->answered.exchange(true)) {
        lg().error("a request was answered twice; the second answer is dropped");
        return;
    }
    ex_->hub->deliver(ex_->session, [res = std::move(res)](detail::Session& s) mutable { s.send(std::move(res)); });
}

std::shared_ptr<Stream> Reply::stream(Response head, std::function<void()> on_end) const {
    auto state = std::make_shared<detail::StreamState>(ex_->session, ex_->hub, std::move(on_end));
    if (ex_->answered.exchange(true)) {
        lg().error("a request was answered twice; the stream is not opened");
        state->end();
        return state;
    }
    if (!ex_->hub->deliver(ex_->session, [head = std::move(head), state](detail::Session& s) mutable {
            s.start_stream(std::move(head), state);
        }))
        state->end();
    return state;
}

struct Server::Impl {
    Options options;
    detail::Routes routes;
    std::shared_ptr<detail::Hub> hub = std::make_shared<detail::Hub>();
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::acceptor acceptor{asio::make_strand(io)};
    asio::steady_timer retry{acceptor.get_executor()};
    std::unique_ptr<runtime::LoopThreads> threads;
    std::uint16_t port = 0;

    explicit Impl(Options o)
        : options(std::move(o)), io(static_cast<int>(std::max<std::size_t>(1, options.io_threads))) {}

    void accept();
};

void Server::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: try again shortly rather than spin or give up.
            lg().warn("accepting a connection failed: {}", ec.message());
            retry.expires_after(std::chrono::milliseconds(50));
            retry.async_wait([this](boost::system::error_code wait_ec) {
                if (!wait_ec) accept();
            });
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        auto session = std::make_shared<detail::Session>(std::move(socket), options, routes, hub);
        if (hub->add(session)) session->start();
        accept();
    });
}

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { stop(); }

void Server::route(std::string method, std::string path, Handler handler) {
    impl_->routes.exact[{std::move(method), std::move(path)}] = std::move(handler);
}

void Server::fallback(std::string method, Handler handler) {
    impl_->routes.fallback[std::move(method)] = std::move(handler);
}

void Server::guard(Guard guard) { impl_->routes.guard = std::move(guard); }

Result<void> Server::start() {
    if (impl_->threads) return {};
    auto& a = impl_->acceptor;
    boost::system::error_code ec;
    auto address = asio::ip::make_address(impl_->options.address, ec);
    if (ec) return fail(AppError::invalid("not an address to serve on: " + impl_->options.address));
    const tcp::endpoint endpoint(address, impl_->options.port);
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    // The kernel cuts any larger backlog down to its own limit (net.core.somaxconn), so this asks
    // for the system's maximum whatever it is set to.
    if (!ec) a.listen(INT_MAX, ec);
    if (ec)
        return fail(AppError::io("could not serve on " + impl_->options.address + ":" +
                                 std::to_string(impl_->options.port) + ": " + ec.message()));
    impl_->port = a.local_endpoint().port();
    impl_->work.emplace(impl_->io.get_executor());
    asio::post(a.get_executor(), [impl = impl_.get()] { impl->accept(); });
    impl_->threads = runtime::loop_threads(std::max<std::size_t>(1, impl_->options.io_threads),
                                           [impl = impl_.get()] { impl->io.run(); });
    return {};
}

void Server::stop() {
    auto& impl = *impl_;
    if (!impl.threads) return;
    auto& hub = *impl.hub;
    {
        std::lock_guard lock(hub.mu);
        hub.stopping = true;
    }
    asio::post(impl.acceptor.get_executor(), [&impl] {
        boost::system::error_code ignored;
        impl.acceptor.close(ignored);
        impl.retry.cancel();
    });
    std::vector<std::shared_ptr<detail::Session>> live;
    {
        // Handlers already running finish, and what they answer on the way is still sent (a
        // command that ends the program answers before it goes). Answers owed later are dropped.
        std::unique_lock lock(hub.mu);
        hub.changed.wait(lock, [&] { return hub.running == 0; });
        hub.open = false;
        for (const auto& [p, s] : hub.live)
            live.push_back(s);
    }
    for (const auto& s : live)
        s->wind_down();
    live.clear();
    {
        std::unique_lock lock(hub.mu);
        hub.changed.wait(lock, [&] { return hub.live.empty(); });
    }
    impl.work.reset();
    impl.io.stop();
    impl.threads.reset();
}

std::uint16_t Server::port() const { return impl_->port; }

} // namespace orv::server
