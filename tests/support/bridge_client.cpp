#include "support/bridge_client.hpp"

#include "core/codec.hpp"

namespace orv::test {

BridgeClient::BridgeClient(std::uint16_t port, std::string token)
    : client_("127.0.0.1", port), port_(port), token_(std::move(token)) {
    client_.set_keep_alive(false);
    client_.set_read_timeout(60, 0);
}

httplib::Headers BridgeClient::auth() const { return {{"x-orv-token", token_}}; }

std::string BridgeClient::authority() const { return "127.0.0.1:" + std::to_string(port_); }

httplib::Result BridgeClient::get(const std::string& path, const httplib::Headers& headers) {
    return client_.Get(path, headers);
}

httplib::Result BridgeClient::post(const std::string& path, const std::string& body, const httplib::Headers& headers,
                                   const std::string& content_type) {
    return client_.Post(path, headers, body, content_type);
}

Json BridgeClient::invoke(const std::string& cmd, const Json& args) {
    Json body = Json::object();
    body["cmd"] = cmd;
    body["args"] = args;
    auto res = post("/invoke", json::to_text(body), auth());
    if (!res) return nullptr;
    auto parsed = codec::parse(res->body);
    return parsed ? *parsed : Json(nullptr);
}

} // namespace orv::test
