#include "mcp/body.hpp"

#include "server/media_type.hpp"

namespace orv::mcp {

std::optional<BodyRefusal> body_precheck(std::optional<std::string_view> content_type, std::size_t body_size) {
    if (!content_type || !is_json_media_type(*content_type))
        return BodyRefusal{415, "Expected request with `Content-Type: application/json`"};
    if (body_size > kMaxBodyBytes) return BodyRefusal{413, "Failed to buffer the request body: length limit exceeded"};
    return std::nullopt;
}

BodyRefusal body_read_failed(std::string_view reason) {
    return {400, "Failed to buffer the request body: " + std::string(reason)};
}

BodyRefusal body_decode_refusal(const codec::DecodeError& e) {
    if (e.cls == codec::ErrorClass::Data)
        return {422, "Failed to deserialize the JSON body into the target type: " + e.detail()};
    return {400, "Failed to parse the request body as JSON: " + e.detail()};
}

} // namespace orv::mcp
