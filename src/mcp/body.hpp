#pragma once
// Turning the bridge's POST bodies into records. A body is checked and decoded before its tool
// runs; any failure becomes the plain-text refusal the agent gets back, so a refused body never
// reaches a tool, its rate limit or its activity log.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/codec.hpp"
#include "server/media_type.hpp"

namespace orv::mcp {

// Bodies beyond this many bytes are refused unread.
inline constexpr std::size_t kMaxBodyBytes = 2'097'152;

// The reply that refuses a body: its status and its whole text, sent as
// `content-type: text/plain; charset=utf-8`.
struct BodyRefusal {
    int status = 0;
    std::string text;
    bool operator==(const BodyRefusal&) const = default;
};

inline constexpr std::string_view kRefusalContentType = "text/plain; charset=utf-8";

template <class T> using BodyResult = tl::expected<T, BodyRefusal>;

using server::is_json_media_type;

// The refusals before decoding: a missing or non-JSON content type (415), a body over the limit
// (413). `content_type` is none when the header is missing.
std::optional<BodyRefusal> body_precheck(std::optional<std::string_view> content_type, std::size_t body_size);

// The refusal for a body stream that failed while being read.
BodyRefusal body_read_failed(std::string_view reason);

// The refusal for a body that did not decode: 400 for syntax and early ends, 422 for content.
BodyRefusal body_decode_refusal(const codec::DecodeError& e);

// The whole receiving discipline for one record type.
template <class T> BodyResult<T> decode_body(std::optional<std::string_view> content_type, std::string_view bytes) {
    if (auto refused = body_precheck(content_type, bytes.size())) return tl::unexpected(std::move(*refused));
    auto decoded = codec::decode_text<T>(bytes);
    if (!decoded) return tl::unexpected(body_decode_refusal(decoded.error()));
    return std::move(*decoded);
}

} // namespace orv::mcp
