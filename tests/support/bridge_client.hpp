#pragma once
// Requests to the interface bridge on 127.0.0.1 as its page or a browser makes them.

#include <httplib.h>

#include <cstdint>
#include <string>

#include "core/json.hpp"

namespace orv::test {

class BridgeClient {
public:
    BridgeClient(std::uint16_t port, std::string token);

    // What the page sends with every request: the bridge's own Host and the token header.
    httplib::Headers auth() const;
    // "127.0.0.1:<port>"
    std::string authority() const;

    // Sends exactly `headers`: Host is always the bridge's own unless `headers` names one.
    httplib::Result get(const std::string& path, const httplib::Headers& headers);
    httplib::Result post(const std::string& path, const std::string& body, const httplib::Headers& headers,
                         const std::string& content_type = "application/json");

    // POST /invoke with the token; the answer's body parsed (null when it is not JSON).
    Json invoke(const std::string& cmd, const Json& args = Json::object());

private:
    httplib::Client client_;
    std::uint16_t port_;
    std::string token_;
};

} // namespace orv::test
