#include "core/http.hpp"

#include <curl/curl.h>

#include <array>
#include <mutex>

#include "core/codec.hpp"
#include "core/text.hpp"

namespace orv::http {
namespace {

CURLcode global_init() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    return code;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool has_header(const Headers& h, std::string_view name) {
    for (const auto& [k, v] : h)
        if (iequals(k, name)) return true;
    return false;
}

struct Transfer {
    CURL* handle;
    const ChunkFn* on_chunk;
    Response* response;
    bool aborted = false;
};

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * n);
    // A new status line starts another response (redirect, 100 Continue): keep only the last.
    if (text::starts_with(line, "HTTP/")) {
        t->response->headers.clear();
        return size * n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return size * n;
    t->response->headers.emplace_back(std::string(text::trim_ascii(line.substr(0, colon))),
                                      std::string(text::trim_ascii(line.substr(colon + 1))));
    return size * n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view chunk(data, size * n);
    if (t->on_chunk) {
        long status = 0;
        curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status < 300) {
            if (!(*t->on_chunk)(chunk)) {
                t->aborted = true;
                return 0; // curl ends the transfer with a write error
            }
            return chunk.size();
        }
    }
    t->response->body.append(chunk);
    return chunk.size();
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

struct Client::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    ~Shared() {
        if (share) curl_share_cleanup(share);
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Shared*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->locks[data].unlock(); }
};

Result<Client> shared_http_client() {
    if (CURLcode rc = global_init(); rc != CURLE_OK)
        return fail(AppError::other(std::string("http client init failed: ") + curl_easy_strerror(rc)));
    auto shared = std::make_shared<Client::Shared>();
    shared->share = curl_share_init();
    if (!shared->share) return fail(AppError::other("http client init failed: out of memory"));
    // The client's requests share connections, DNS answers and TLS sessions.
    for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
        if (CURLSHcode rc = curl_share_setopt(shared->share, CURLSHOPT_SHARE, data); rc != CURLSHE_OK)
            return fail(AppError::other(std::string("http client init failed: ") + curl_share_strerror(rc)));
    }
    curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Client::Shared::lock);
    curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Client::Shared::unlock);
    curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get());
    return Client(std::move(shared));
}

Client& Client::set_proxy(std::string proxy) {
    proxy_ = std::move(proxy);
    return *this;
}

Client& Client::set_timeout(std::chrono::milliseconds timeout) {
    timeout_ = timeout;
    return *this;
}

Result<Response> Client::send(const Request& req) const { return perform(req, nullptr); }

Result<Response> Client::stream(const Request& req, const ChunkFn& on_chunk) const { return perform(req, &on_chunk); }

Result<Response> Client::send_json(std::string method, std::string url, const Json& body, Headers headers) const {
    Request req;
    req.method = std::move(method);
    req.url = std::move(url);
    req.body = json::to_text(body);
    if (!has_header(headers, "Content-Type")) headers.emplace_back("Content-Type", "application/json");
    if (!has_header(headers, "Accept")) headers.emplace_back("Accept", "application/json");
    req.headers = std::move(headers);
    return perform(req, nullptr);
}

Result<Response> Client::get(std::string url, Headers headers) const {
    Request req;
    req.url = std::move(url);
    req.headers = std::move(headers);
    return perform(req, nullptr);
}

Result<Response> Client::perform(const Request& req, const ChunkFn* on_chunk) const {
    std::unique_ptr<CURL, EasyDeleter> h(curl_easy_init());
    if (!h) return fail(AppError::other("http client init failed: out of memory"));
    CURL* c = h.get();

    Response response;
    Transfer t{c, on_chunk, &response};
    char errbuf[CURL_ERROR_SIZE] = {};
    auto ms = req.timeout.value_or(timeout_).count();

    curl_easy_setopt(c, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // worker threads must not get SIGALRM
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
    if (!proxy_.empty()) curl_easy_setopt(c, CURLOPT_PROXY, proxy_.c_str());

    if (req.method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        if (!req.body.empty() || req.method == "POST" || req.method == "PUT" || req.method == "PATCH") {
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.data());
        }
        if (req.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }

    std::unique_ptr<curl_slist, ListDeleter> list;
    auto add = [&](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
    for (const auto& [k, v] : req.headers)
        add(v.empty() ? k + ";" : k + ": " + v);
    // No waiting for "100 Continue" before a large body.
    if (!has_header(req.headers, "Expect")) add("Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    CURLcode rc = curl_easy_perform(c);
    if (t.aborted) return fail(AppError::other("request aborted by the caller"));
    if (rc != CURLE_OK) return fail(AppError::other(errbuf[0] ? std::string(errbuf) : curl_easy_strerror(rc)));
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

std::optional<std::string> Response::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return std::nullopt;
}

Result<Json> Response::json() const {
    auto v = codec::parse(body);
    if (!v) return fail(AppError::json(v.error().text()));
    return std::move(*v);
}

void LineSplitter::feed(std::string_view chunk, const std::function<void(std::string_view)>& on_line) {
    for (char ch : chunk) {
        if (after_cr_) {
            after_cr_ = false;
            if (ch == '\n') continue; // the second half of "\r\n"
        }
        if (ch == '\r' || ch == '\n') {
            on_line(pending_);
            pending_.clear();
            after_cr_ = ch == '\r';
        } else {
            pending_.push_back(ch);
        }
    }
}

void LineSplitter::finish(const std::function<void(std::string_view)>& on_line) {
    if (!pending_.empty()) on_line(pending_);
    pending_.clear();
    after_cr_ = false;
}

void SseParser::feed(std::string_view chunk, const std::function<void(const SseEvent&)>& on_event) {
    lines_.feed(chunk, [&](std::string_view l) { line(l, on_event); });
}

void SseParser::finish(const std::function<void(const SseEvent&)>& on_event) {
    lines_.finish([&](std::string_view l) { line(l, on_event); });
    dispatch(on_event);
}

void SseParser::line(std::string_view l, const std::function<void(const SseEvent&)>& on_event) {
    if (l.empty()) {
        dispatch(on_event);
        return;
    }
    if (l.front() == ':') return;
    auto colon = l.find(':');
    std::string_view field = l.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : l.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (field == "event") {
        event_ = value;
    } else if (field == "data") {
        if (has_data_) data_.push_back('\n');
        data_.append(value);
        has_data_ = true;
    } else if (field == "id") {
        if (value.find('\0') == std::string_view::npos) last_id_ = value;
    }
}

void SseParser::dispatch(const std::function<void(const SseEvent&)>& on_event) {
    if (has_data_) {
        SseEvent ev;
        if (!event_.empty()) ev.event = event_;
        ev.data = std::move(data_);
        ev.id = last_id_;
        on_event(ev);
    }
    event_.clear();
    data_.clear();
    has_data_ = false;
}

} // namespace orv::http
