#include "ai/feature_records.hpp"

#include "core/text.hpp"

namespace orv::ai {

std::optional<ProviderKind> ai_provider_kind_parse(std::string_view id) {
    for (std::size_t k = 0; k < std::size(kProviderIds); ++k)
        if (kProviderIds[k] == id) return static_cast<ProviderKind>(k);
    return std::nullopt;
}

std::string ai_error_to_string(const AiProviderError& e) {
    constexpr std::size_t kMaxBytes = 200;
    constexpr std::size_t kKeepChars = 200;
    std::string shown = e.display();
    if (shown.size() <= kMaxBytes) return shown;
    // Cut at a character boundary: a response body may be any script.
    std::size_t i = 0;
    for (std::size_t chars = 0; chars < kKeepChars && i < shown.size(); ++chars)
        text::next_codepoint(shown, i);
    shown.resize(i);
    shown += "...";
    return shown;
}

Result<std::optional<ProviderKind>> ai_search_nl_provider(const AiSearchNlReq& req) {
    if (!req.provider || req.provider->empty()) return std::nullopt;
    auto kind = ai_provider_kind_parse(*req.provider);
    if (!kind) return fail(AppError::invalid("unknown provider"));
    return kind;
}

std::string ai_search_rerank_failed_note(const AiProviderError& e) {
    return "AI rerank failed: " + ai_error_to_string(e);
}

} // namespace orv::ai
