#include "shell/bridge.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "context/acl.hpp"
#include "context/app_context.hpp"
#include "context/assets.hpp"
#include "core/codec.hpp"
#include "core/log.hpp"
#include "dispatch/dispatcher.hpp"
#include "runtime/runtime.hpp"
#include "server/http_server.hpp"
#include "server/media_type.hpp"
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

// A comment line now and then, so a page that went away is noticed by a failed write.
constexpr auto kEventKeepAlive = std::chrono::seconds(15);

server::Options bridge_options(const context::AppContext& ctx) {
    server::Options o;
    o.max_body_bytes = 256u * 1024 * 1024;
    o.default_headers = {
        {"Content-Security-Policy", std::string(ctx.config.security.csp)},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
    return o;
}

std::string sse_chunk(std::string_view name, const std::string& payload) {
    std::string clean(name);
    for (auto& c : clean)
        if (c == '\n' || c == '\r') c = ' ';
    return "event: " + clean + "\ndata: " + payload + "\n\n";
}

void send_answer(const server::Reply& reply, const InvokeAnswer& answer) {
    server::Response res;
    res.set_body(json::to_text(codec::encode(answer)), "application/json");
    reply.send(std::move(res));
}

// The listener of one event stream, which may end before its listener is registered.
struct ListenerSlot {
    std::mutex mu;
    std::optional<std::size_t> id;
    std::shared_ptr<server::Stream> stream;
    bool ended = false;
};

} // namespace

struct Bridge::Impl {
    AppHandle app;
    std::unique_ptr<server::Server> server;
    std::string token;
    std::uint16_t port = 0;

    std::mutex mu;
    std::unordered_set<std::shared_ptr<server::Stream>> streams;
    std::unique_ptr<runtime::Timer> keep_alive;

    explicit Impl(AppHandle a) : app(std::move(a)) {}

    std::optional<server::Response> check(const server::Request& req) const;
    void invoke(server::Request req, server::Reply reply);
    void events(server::Reply reply);
    void serve(const server::Request& req, const server::Reply& reply);
};

std::optional<server::Response> Bridge::Impl::check(const server::Request& req) const {
    const bool get = req.method == "GET" || req.method == "HEAD";
    RequestOrigin o;
    o.host = req.header("Host").value_or("");
    o.origin = req.header("Origin");
    o.fetch_site = req.header("Sec-Fetch-Site").value_or("");
    o.header_token = req.header("x-orv-token");
    // The page's event stream cannot send a header: its URL carries the token. A command never
    // takes it from the URL.
    std::optional<std::string> query;
    if (get) query = req.query_param("token");
    if (query) o.query_token = *query;
    // The interface's own files are no secret; commands and events are.
    const Need need = get && req.path != "/events" ? Need::origin : Need::token;
    if (request_allowed(o, token, port, need)) return std::nullopt;
    lg().debug("refused {} {} from host {:?}", req.method, req.path, o.host);
    return server::Response::text(403);
}

void Bridge::Impl::invoke(server::Request req, server::Reply reply) {
    // Only JSON: a page elsewhere can send plain text or a form without asking first.
    auto type = req.header("Content-Type");
    if (!type || !server::is_json_media_type(*type, server::JsonSuffix::refused))
        return reply.send(server::Response::text(415));
    auto decoded = codec::decode_text<InvokeRequest>(req.body);
    if (!decoded) return reply.send(server::Response::text(400, decoded.error().detail()));

    const std::string name = decoded->cmd;
    dispatch::Invocation inv{std::move(decoded->cmd), std::move(decoded->args), false, [reply](dispatch::Reply r) {
                                 InvokeAnswer answer;
                                 answer.ok = r.ok;
                                 (answer.ok ? answer.value : answer.error) = std::move(r.value);
                                 send_answer(reply, answer);
                             }};
    // Plugin commands pass the permission tables and are answered by the shell; the page is the
    // interface's own content in the window "main" (check() has refused every other origin).
    // Task commands answer later from the worker pool; nothing waits for them here.
    const bool plugin = context::is_plugin_command(name);
    InvokeAnswer refused;
    if (plugin && !context::acl_allows(app.context().acl, name, context::CallOrigin{})) {
        refused.error = Json(context::acl_refusal_text(name));
        send_answer(reply, refused);
    } else if (plugin ? !invoke_plugin(std::move(inv), app) : !dispatch::dispatch_command(std::move(inv), app)) {
        refused.error = Json(dispatch::not_found_text(name));
        send_answer(reply, refused);
    }
}

void Bridge::Impl::events(server::Reply reply) {
    server::Response head;
    head.set_header("Content-Type", "text/event-stream");
    auto slot = std::make_shared<ListenerSlot>();
    auto stream = reply.stream(std::move(head), [this, slot] {
        std::lock_guard lock(slot->mu);
        slot->ended = true;
        if (slot->id) app.unlisten(*slot->id);
        std::lock_guard streams_lock(mu);
        streams.erase(slot->stream);
    });
    stream->write(": connected\n\n");
    const auto id =
        app.listen([weak = std::weak_ptr<server::Stream>(stream)](std::string_view name, const std::string& payload) {
            if (auto s = weak.lock()) s->write(sse_chunk(name, payload));
        });
    std::lock_guard lock(slot->mu);
    if (slot->ended) return app.unlisten(id);
    slot->id = id;
    slot->stream = stream;
    std::lock_guard streams_lock(mu);
    streams.insert(stream);
}

void Bridge::Impl::serve(const server::Request& req, const server::Reply& reply) {
    const auto& ctx = app.context();
    const auto* entry = resolve_page_asset(*ctx.assets, req.path, "/" + std::string(ctx.config.main_window.page));
    if (!entry) return reply.send(server::Response::text(404));
    server::Response res;
    if (std::string_view(entry->content_type).starts_with("text/html") && ctx.config.security.adjust_policy_per_page)
        res.set_header("Content-Security-Policy", page_policy(ctx.config.security.csp, *ctx.assets, entry->path));
    res.set_header("Vary", "Accept-Encoding");
    if (accepts_brotli(req.header("Accept-Encoding").value_or(""))) {
        const auto packed = context::asset_compressed(*ctx.assets, *entry);
        res.set_header("Content-Encoding", "br");
        res.set_body(std::string(packed.data(), packed.size()), entry->content_type);
        return reply.send(std::move(res));
    }
    auto plain = context::asset_decompress(*ctx.assets, *entry);
    if (!plain) {
        lg().error("{}", plain.error().display());
        return reply.send(server::Response::text(500));
    }
    res.set_body(std::move(*plain), entry->content_type);
    reply.send(std::move(res));
}

Bridge::Bridge(AppHandle app) : impl_(std::make_unique<Impl>(std::move(app))) {}

Bridge::~Bridge() { stop(); }

Result<void> Bridge::start() {
    if (impl_->server) return {};
    auto token = new_bridge_token();
    if (!token) return fail(token.error());
    impl_->token = std::move(*token);

    auto server = std::make_unique<server::Server>(bridge_options(impl_->app.context()));
    auto* impl = impl_.get();
    server->guard([impl](const server::Request& req) { return impl->check(req); });
    server->route("POST", "/invoke",
                  [impl](server::Request req, server::Reply reply) { impl->invoke(std::move(req), std::move(reply)); });
    server->route("GET", "/events", [impl](server::Request, server::Reply reply) { impl->events(std::move(reply)); });
    // Everything else is the interface: its files, and its entry page for its own routes.
    server->fallback("GET", [impl](server::Request req, server::Reply reply) { impl->serve(req, reply); });
    if (auto r = server->start(); !r)
        return fail(AppError::io("could not bind the interface bridge to 127.0.0.1: " + r.error().display()));
    impl_->port = server->port();
    impl_->server = std::move(server);
    impl_->keep_alive = runtime::every(kEventKeepAlive, kEventKeepAlive, [impl] {
        std::vector<std::shared_ptr<server::Stream>> open;
        {
            std::lock_guard lock(impl->mu);
            open.assign(impl->streams.begin(), impl->streams.end());
        }
        // Outside the lock: a failed write ends its stream, whose end takes the lock.
        for (const auto& s : open)
            s->write(": keep-alive\n\n");
    });
    lg().info("interface bridge listening on 127.0.0.1:{}", impl_->port);
    return {};
}

void Bridge::stop() {
    if (!impl_->server) return;
    impl_->keep_alive.reset();
    impl_->server->stop();
    impl_->server.reset();
}

std::uint16_t Bridge::port() const { return impl_->port; }

const std::string& Bridge::token() const { return impl_->token; }

std::string Bridge::page_url() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

} // namespace orv::shell
