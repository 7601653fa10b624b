#include "ai/feature_records.hpp"

#include <gtest/gtest.h>

#include "core/json.hpp"

namespace orv::ai {
namespace {

// "ok", or the decoder's message for a request given as a command argument.
template <class T> std::string value_outcome(std::string_view json_text) {
    auto v = codec::parse(json_text);
    EXPECT_TRUE(v) << json_text;
    auto r = codec::decode_value<T>(*v);
    return r ? "ok" : r.error().message;
}

template <class T> T value_decoded(std::string_view json_text) {
    auto r = codec::decode_value<T>(*codec::parse(json_text));
    EXPECT_TRUE(r) << json_text << ": " << (r ? "" : r.error().message);
    return r ? *r : T{};
}

TEST(AiFeatureRequests, PresenceDefaultsAndMessages) {
    struct Case {
        std::string (*decode)(std::string_view);
        std::string json, expected;
    };
    const std::string styles = "expected one of `conventional_commits`, `gitmoji`, `plain`, `custom`";
    const Case cases[] = {
        {value_outcome<AiCommitLintReq>, R"({"provider":"openai","message":"fix: x"})", "ok"},
        {value_outcome<AiCommitLintReq>, R"({"repo":null,"provider":"openai","message":"fix: x"})", "ok"},
        {value_outcome<AiCommitLintReq>, R"({"provider":"openai"})", "missing field `message`"},
        {value_outcome<AiCommitSmartStageReq>, R"({"provider":"openai"})", "missing field `repo`"},
        {value_outcome<AiCommitSmartStageReq>, R"({"repo":null,"provider":"openai"})",
         "invalid type: null, expected a string"},
        {value_outcome<AiCommitSplitReq>, R"({"repo":"/r","provider":"openai","style":"Gitmoji"})",
         "unknown variant `Gitmoji`, " + styles},
        {value_outcome<AiCommitVariantsReq>, R"({"repo":"/r","provider":"openai","style":null})",
         "invalid type: null, expected string or map"},
        {value_outcome<AiCommitInlineReq>, R"({"repo":"/r","provider":5})",
         "invalid type: integer `5`, expected a string"},
        {value_outcome<AiCommitBulkRewordReq>, R"({"repo":"/r","provider":"openai"})", "missing field `oids`"},
        {value_outcome<AiCommitBulkRewordReq>, R"({"repo":"/r","provider":"openai","oids":[]})", "ok"},
        {value_outcome<AiCommitBulkRewordReq>, R"({"repo":"/r","provider":"openai","oids":"abc"})",
         "invalid type: string \"abc\", expected a sequence"},
        {value_outcome<AiSearchNlReq>, R"({"query":"who broke ci","repos":null,"Provider":"x"})", "ok"},
        {value_outcome<AiSearchNlReq>, R"({"provider":"openai"})", "missing field `query`"},
        {value_outcome<AiStandupReq>, "{}", "ok"},
        {value_outcome<AiEodReq>, R"({"model":null})", "ok"},
        {value_outcome<AiRoutingResolveRequest>, R"({"feature":"commit","default_provider":"openai"})",
         "missing field `default_model`"},
        {value_outcome<AiRoutingResolveRequest>, R"(["commit","openai"])",
         "invalid length 2, expected struct AiRoutingResolveRequest with 4 elements"},
        {value_outcome<AiRoutingResolveRequest>, R"([null,"openai","gpt"])", "ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decode(c.json), c.expected) << c.json;

    auto lint = value_decoded<AiCommitLintReq>(R"({"provider":"openai","model":null,"message":"m"})");
    EXPECT_FALSE(lint.repo);
    EXPECT_FALSE(lint.model);
    EXPECT_EQ(lint.style, CommitStyle::ConventionalCommits);
    EXPECT_EQ(value_decoded<AiCommitInlineReq>(R"({"repo":"/r","provider":"p","style":"gitmoji"})").style,
              CommitStyle::Gitmoji);

    // Bodies sent as text also catch a key given twice, which a parsed value has already merged.
    auto twice = codec::decode_text<AiCommitLintReq>(R"({"provider":"a","provider":"b","message":"m"})");
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().message, "duplicate field `provider`");
}

TEST(AiFeatureRequests, ProviderKindParseIsExact) {
    EXPECT_EQ(ai_provider_kind_parse("openai"), ProviderKind::OpenAi);
    EXPECT_EQ(ai_provider_kind_parse("azure_openai"), ProviderKind::AzureOpenAi);
    EXPECT_EQ(static_cast<int>(*ai_provider_kind_parse("azure_openai")), 12);
    EXPECT_EQ(ai_provider_kind_parse("lmstudio"), ProviderKind::LmStudio);
    for (std::string_view bad : {"azure-openai", "OpenAI", " openai", "", "open_ai"})
        EXPECT_FALSE(ai_provider_kind_parse(bad)) << bad;

    auto search = [](const char* provider) {
        AiSearchNlReq req{"q", std::nullopt, std::nullopt, std::nullopt};
        if (provider) req.provider = provider;
        return ai_search_nl_provider(req);
    };
    EXPECT_EQ(search(nullptr).value(), std::nullopt);
    EXPECT_EQ(search("").value(), std::nullopt);
    EXPECT_EQ(search("gemini").value(), ProviderKind::Gemini);
    auto unknown = search("Gemini");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind(), AppError::Kind::Invalid);
    EXPECT_EQ(unknown.error().payload(), "unknown provider");
    EXPECT_EQ(ai_search_rerank_failed_note(AiProviderError::transport("reset")),
              "AI rerank failed: transport error: reset");
}

TEST(AiFeatureResults, ErrorTextIsCutAt200Characters) {
    const std::string a200(200, 'a');
    EXPECT_EQ(ai_error_to_string(AiProviderError::other(a200)), a200);
    EXPECT_EQ(ai_error_to_string(AiProviderError::other(a200 + "b")), a200 + "...");
    std::string e150;
    for (int i = 0; i < 150; ++i)
        e150 += "\xC3\xA9"; // é, two bytes
    EXPECT_EQ(ai_error_to_string(AiProviderError::other(e150)), e150 + "...");
    std::string e201 = e150 + std::string(51, 'x');
    EXPECT_EQ(ai_error_to_string(AiProviderError::other(e201)), e150 + std::string(50, 'x') + "...");
    EXPECT_EQ(ai_error_to_string(AiProviderError::http(429, "slow down")), "HTTP 429: slow down");
    EXPECT_EQ(ai_error_to_string(AiProviderError::missing_api_key("openai")), "missing api key for provider openai");
}

TEST(AiFeatureResults, WritersKeepKeyOrderAndNulls) {
    AiCommitLintResult lint{72, false, {{"warn", "subject too long"}}, "fix: x", "openai", "gpt", "au1"};
    EXPECT_EQ(json::to_text(codec::encode(lint)),
              R"({"score":72,"passes":false,"issues":[{"severity":"warn","message":"subject too long"}],)"
              R"("suggested_rewrite":"fix: x","provider":"openai","model":"gpt","audit_id":"au1"})");

    AiBulkRewordResult reword{{{"abc", "old", "", "new", "body", "openai", "gpt", "au2"}}, "openai", "gpt"};
    EXPECT_EQ(json::to_text(codec::encode(reword)),
              R"({"proposals":[{"oid":"abc","original_subject":"old","original_body":"","proposed_subject":"new",)"
              R"("proposed_body":"body","provider":"openai","model":"gpt","audit_id":"au2"}],)"
              R"("provider":"openai","model":"gpt"})");

    AiSmartStageResult stage{{{"docs", "Docs", {"README.md"}, "text only"}}, "p", "m", "a"};
    EXPECT_EQ(json::to_text(codec::encode(stage)),
              R"({"groups":[{"topic":"docs","label":"Docs","files":["README.md"],"rationale":"text only"}],)"
              R"("provider":"p","model":"m","audit_id":"a"})");
    AiCommitSplitResult split{{{"feat: a", "", {"a.c"}, "r"}}, "p", "m", "a"};
    EXPECT_EQ(json::to_text(codec::encode(split)),
              R"({"proposals":[{"subject":"feat: a","body":"","files":["a.c"],"rationale":"r"}],)"
              R"("provider":"p","model":"m","audit_id":"a"})");
    AiCommitVariantsResult variants{{{"terse", "fix: a", ""}}, "p", "m", "a"};
    EXPECT_EQ(
        json::to_text(codec::encode(variants)),
        R"({"variants":[{"tone":"terse","subject":"fix: a","body":""}],"provider":"p","model":"m","audit_id":"a"})");
    EXPECT_EQ(json::to_text(codec::encode(AiCommitInlineResult{"fix: a", "p", "m", "a"})),
              R"({"message":"fix: a","provider":"p","model":"m","audit_id":"a"})");

    EXPECT_EQ(json::to_text(codec::encode(AiRoutingDecision{"ollama", "llama3", std::nullopt, std::nullopt})),
              R"({"provider":"ollama","model":"llama3","base_url":null,"rule_matched":null})");
    EXPECT_EQ(json::to_text(codec::encode(ProviderAuthKind::ChatGptSession)), R"("chat_gpt_session")");
    EXPECT_EQ(json::to_text(codec::encode(ProviderBillingKind::LocalCompute)), R"("local_compute")");
}

} // namespace
} // namespace orv::ai
