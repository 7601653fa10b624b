#pragma once
// The thirteen AI providers. The enumeration's JSON name is what documents carry; the
// identifier is what audit records, ledgers and the latency tracker key by.

#include <cstdint>
#include <string_view>

#include "core/codec.hpp"

namespace orv::ai {

enum class ProviderKind : std::uint8_t {
    OpenAi,
    CodexLocal,
    ClaudeLocal,
    GrokLocal,
    Anthropic,
    Grok,
    Ollama,
    OpenRouter,
    Gemini,
    Mistral,
    LmStudio,
    Custom,
    AzureOpenAi,
};
ORV_ENUM(ProviderKind, {ProviderKind::OpenAi, "open_ai"}, {ProviderKind::CodexLocal, "codex_local"},
         {ProviderKind::ClaudeLocal, "claude_local"}, {ProviderKind::GrokLocal, "grok_local"},
         {ProviderKind::Anthropic, "anthropic"}, {ProviderKind::Grok, "grok"}, {ProviderKind::Ollama, "ollama"},
         {ProviderKind::OpenRouter, "open_router"}, {ProviderKind::Gemini, "gemini"},
         {ProviderKind::Mistral, "mistral"}, {ProviderKind::LmStudio, "lm_studio"}, {ProviderKind::Custom, "custom"},
         {ProviderKind::AzureOpenAi, "azure_open_ai"});

inline constexpr std::string_view kProviderIds[] = {
    "openai",     "codex_local", "claude_local", "grok_local", "anthropic", "grok",        "ollama",
    "openrouter", "gemini",      "mistral",      "lmstudio",   "custom",    "azure_openai"};

inline std::string_view provider_id(ProviderKind k) { return kProviderIds[static_cast<std::size_t>(k)]; }

} // namespace orv::ai
