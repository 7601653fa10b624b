#include "shell/bridge.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <unordered_set>

#include <httplib.h>

#include "context/acl.hpp"
#include "context/app_context.hpp"
#include "context/assets.hpp"
#include "core/codec.hpp"
#include "core/log.hpp"
#include "dispatch/dispatcher.hpp"
#include "runtime/runtime.hpp"
#include "shell/bridge_access.hpp"
#include "shell/page.hpp"
#include "shell/plugins.hpp"

ORV_LOG_TARGET("orvane_lib::shell::bridge")

namespace orv::shell {
namespace {

struct InvokeRequest {
    std::string cmd;
    Json args = Json::object();
};
ORV_RECORD(InvokeRequest, field("cmd", &InvokeRequest::cmd), field("args", &InvokeRequest::args).defaulted());

struct InvokeAnswer {
    bool ok = false;
    std::optional<Json> value;
    std::optional<Json> error;
};
ORV_RECORD(InvokeAnswer, field("ok", &InvokeAnswer::ok), field("value", &InvokeAnswer::value).skip_if_none(),
           field("error", &InvokeAnswer::error).skip_if_none());

// Connections get a pool of their own: an open event stream holds its thread for as long as
// the page lives, and the runtime's pools must not be starved by page connections that wait
// on commands those very pools run.
constexpr std::size_t kConnectionThreads = 32;
// Idle keep-alive connections hold a thread until this runs out, so stop() waits at most that.
constexpr time_t kKeepAliveSeconds = 2;
constexpr auto kEventKeepAlive = std::chrono::seconds(15);
// A page that stops reading loses its stream rather than growing our memory without bound.
constexpr std::size_t kMaxQueuedEvents = 4096;
constexpr std::size_t kMaxBodyBytes = 256u * 1024 * 1024;

constexpr const char* kText = "text/plain; charset=utf-8";

// Something a connection thread waits on that stop() must be able to end.
struct Wakeable {
    std::mutex mu;
    std::condition_variable cv;
    bool abandoned = false;

    void abandon() {
        std::lock_guard lock(mu);
        abandoned = true;
        cv.notify_all();
    }
};

struct PendingReply : Wakeable {
    std::optional<dispatch::Reply> reply;
};

struct EventStream : Wakeable {
    std::deque<std::string> events;
    bool overflow = false;
    bool greeted = false;
    std::size_t listener = 0;

    void push(std::string chunk) {
        std::lock_guard lock(mu);
        if (abandoned || overflow) return;
        if (events.size() >= kMaxQueuedEvents) {
            overflow = true;
            events.clear();
        } else {
            events.push_back(std::move(chunk));
        }
        cv.notify_all();
    }
};

std::string sse_chunk(std::string_view name, const std::string& payload) {
    std::string clean(name);
    for (auto& c : clean)
        if (c == '\n' || c == '\r') c = ' ';
    return "event: " + clean + "\ndata: " + payload + "\n\n";
}

std::string status_text(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    default:
        return "HTTP " + std::to_string(status);
    }
}

} // namespace

struct Bridge::Impl {
    AppHandle app;
    httplib::Server server;
    std::string token;
    std::uint16_t port = 0;
    std::future<void> loop_done;

    std::mutex mu;
    bool stopping = false;
    std::unordered_set<std::shared_ptr<Wakeable>> waiting;

    explicit Impl(AppHandle a) : app(std::move(a)) {}

    bool enter(const std::shared_ptr<Wakeable>& w) {
        std::lock_guard lock(mu);
        if (stopping) return false;
        waiting.insert(w);
        return true;
    }
    void leave(const std::shared_ptr<Wakeable>& w) {
        std::lock_guard lock(mu);
        waiting.erase(w);
    }

    void install_routes();
    httplib::Server::HandlerResponse check(const httplib::Request& req, httplib::Response& res);
    void invoke(const httplib::Request& req, httplib::Response& res);
    void events(httplib::Response& res);
    void serve(const httplib::Request& req, httplib::Response& res);
};

httplib::Server::HandlerResponse Bridge::Impl::check(const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    const std::string origin = req.get_header_value("Origin");
    const std::string site = req.get_header_value("Sec-Fetch-Site");
    const std::string header_token = req.get_header_value("x-orv-token");
    const std::string cookie = req.get_header_value("Cookie");
    std::string query;
    const bool query_allowed = req.method == "GET" && req.path == "/" && req.has_param("token");
    if (query_allowed) query = req.get_param_value("token");

    RequestOrigin o;
    o.host = host;
    if (req.has_header("Origin")) o.origin = origin;
    o.fetch_site = site;
    o.header_token = header_token;
    o.cookie_header = cookie;
    if (query_allowed) o.query_token = query;
    if (request_allowed(o, token, port)) return httplib::Server::HandlerResponse::Unhandled;

    lg().debug("refused {} {} from host {:?}", req.method, req.path, host);
    res.status = 403;
    res.set_content("Forbidden", kText);
    return httplib::Server::HandlerResponse::Handled;
}

void Bridge::Impl::invoke(const httplib::Request& req, httplib::Response& res) {
    auto decoded = codec::decode_text<InvokeRequest>(req.body);
    if (!decoded) {
        res.status = 400;
        res.set_content(decoded.error().detail(), kText);
        return;
    }
    auto pending = std::make_shared<PendingReply>();
    if (!enter(pending)) {
        res.status = 503;
        res.set_content("Service Unavailable", kText);
        return;
    }
    const std::string name = decoded->cmd;
    dispatch::Invocation inv{std::move(decoded->cmd), std::move(decoded->args), false, [pending](dispatch::Reply r) {
                                 std::lock_guard lock(pending->mu);
                                 pending->reply = std::move(r);
                                 pending->cv.notify_all();
                             }};
    InvokeAnswer answer;
    // Plugin commands pass the permission tables and are answered by the shell; the page is the
    // interface's own content in the window "main" (check() has refused every other origin).
    const bool plugin = context::is_plugin_command(name);
    if (plugin && !context::acl_allows(app.context().acl, name, context::CallOrigin{})) {
        answer.error = Json(context::acl_refusal_text(name));
    } else if (plugin ? !invoke_plugin(std::move(inv), app) : !dispatch::dispatch_command(std::move(inv), app)) {
        answer.error = Json(dispatch::not_found_text(name));
    } else {
        // Task commands answer from the worker pool; this connection waits for them.
        std::unique_lock lock(pending->mu);
        pending->cv.wait(lock, [&] { return pending->reply.has_value() || pending->abandoned; });
        if (!pending->reply) {
            lock.unlock();
            leave(pending);
            res.status = 503;
            res.set_content("Service Unavailable", kText);
            return;
        }
        answer.ok = pending->reply->ok;
        (answer.ok ? answer.value : answer.error) = std::move(pending->reply->value);
    }
    leave(pending);
    res.set_content(json::to_text(codec::encode(answer)), "application/json");
}

void Bridge::Impl::events(httplib::Response& res) {
    auto stream = std::make_shared<EventStream>();
    if (!enter(stream)) {
        res.status = 503;
        res.set_content("Service Unavailable", kText);
        return;
    }
    stream->listener =
        app.listen([weak = std::weak_ptr<EventStream>(stream)](std::string_view name, const std::string& payload) {
            if (auto s = weak.lock()) s->push(sse_chunk(name, payload));
        });
    res.set_chunked_content_provider(
        "text/event-stream",
        [stream](std::size_t, httplib::DataSink& sink) {
            std::unique_lock lock(stream->mu);
            if (stream->greeted)
                stream->cv.wait_for(lock, kEventKeepAlive,
                                    [&] { return stream->abandoned || stream->overflow || !stream->events.empty(); });
            if (stream->abandoned || stream->overflow) {
                if (stream->overflow) lg().warn("event stream dropped: the page stopped reading its events");
                lock.unlock();
                sink.done();
                return true;
            }
            std::string out;
            if (!stream->greeted) out = ": connected\n\n";
            stream->greeted = true;
            if (out.empty() && stream->events.empty()) out = ": keep-alive\n\n";
            for (auto& e : stream->events)
                out += e;
            stream->events.clear();
            lock.unlock();
            // A write that fails means the page went away; the releaser below cleans up.
            return sink.write(out.data(), out.size());
        },
        [this, stream](bool) {
            app.unlisten(stream->listener);
            leave(stream);
        });
}

void Bridge::Impl::serve(const httplib::Request& req, httplib::Response& res) {
    const auto& ctx = app.context();
    if (req.path == "/" && req.has_param("token") && same_token(req.get_param_value("token"), token))
        res.set_header("Set-Cookie", "orv_token=" + token + "; HttpOnly; SameSite=Strict; Path=/");
    const auto* entry = resolve_page_asset(*ctx.assets, req.path, "/" + std::string(ctx.config.main_window.page));
    if (!entry) {
        res.status = 404;
        return;
    }
    if (std::string_view(entry->content_type).starts_with("text/html") && ctx.config.security.adjust_policy_per_page) {
        auto policy = page_policy(ctx.config.security.csp, *ctx.assets, entry->path);
        auto range = res.headers.equal_range("Content-Security-Policy");
        res.headers.erase(range.first, range.second);
        res.set_header("Content-Security-Policy", policy);
    }
    res.set_header("Vary", "Accept-Encoding");
    const std::string content_type(entry->content_type);
    if (accepts_brotli(req.get_header_value("Accept-Encoding"))) {
        // Sent as stored. A provider with a length keeps the server from compressing it again.
        const auto packed = context::asset_compressed(*ctx.assets, *entry);
        res.set_header("Content-Encoding", "br");
        res.set_content_provider(packed.size(), content_type.c_str(),
                                 [packed](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     return sink.write(packed.data() + offset, length);
                                 });
        return;
    }
    auto plain = context::asset_decompress(*ctx.assets, *entry);
    if (!plain) {
        lg().error("{}", plain.error().display());
        res.status = 500;
        return;
    }
    res.set_content(std::move(*plain), content_type.c_str());
}

void Bridge::Impl::install_routes() {
    const auto& ctx = app.context();
    server.set_default_headers({
        {"Content-Security-Policy", std::string(ctx.config.security.csp)},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    });
    server.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return check(req, res); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(status_text(res.status), kText);
    });
    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        lg().error("bridge request {} {} failed: {}", req.method, req.path, what);
        res.status = 500;
        res.set_content("Internal Server Error", kText);
    });

    server.Post("/invoke", [this](const httplib::Request& req, httplib::Response& res) { invoke(req, res); });
    server.Get("/events", [this](const httplib::Request&, httplib::Response& res) { events(res); });
    // Everything else is the interface: its files, and its entry page for its own routes.
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
}

Bridge::Bridge(AppHandle app) : impl_(std::make_unique<Impl>(std::move(app))) {}

Bridge::~Bridge() { stop(); }

Result<void> Bridge::start() {
    if (impl_->loop_done.valid()) return {};
    auto token = new_bridge_token();
    if (!token) return fail(token.error());
    impl_->token = std::move(*token);

    auto& server = impl_->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kConnectionThreads); };
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_tcp_nodelay(true);
    impl_->install_routes();

    int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return fail(AppError::io("could not bind the interface bridge to 127.0.0.1"));
    impl_->port = static_cast<std::uint16_t>(port);

    auto done = std::make_shared<std::promise<void>>();
    impl_->loop_done = done->get_future();
    runtime::spawn_blocking([impl = impl_.get(), done] {
        if (!impl->server.listen_after_bind()) lg().error("the interface bridge stopped serving");
        done->set_value();
    });
    lg().info("interface bridge listening on 127.0.0.1:{}", impl_->port);
    return {};
}

void Bridge::stop() {
    if (!impl_->loop_done.valid()) return;
    std::vector<std::shared_ptr<Wakeable>> waiting;
    {
        std::lock_guard lock(impl_->mu);
        impl_->stopping = true;
        waiting.assign(impl_->waiting.begin(), impl_->waiting.end());
    }
    for (const auto& w : waiting)
        w->abandon();
    // stop() does nothing until the listen loop is up, so ask again until it has ended.
    do {
        impl_->server.stop();
    } while (impl_->loop_done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    impl_->loop_done = {};
}

std::uint16_t Bridge::port() const { return impl_->port; }

const std::string& Bridge::token() const { return impl_->token; }

std::string Bridge::page_url() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

} // namespace orv::shell
