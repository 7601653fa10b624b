#include <gtest/gtest.h>

#include "config/shell_ext.hpp"
#include "core/json.hpp"
#include "integrations/error.hpp"
#include "integrations/provider_lookup.hpp"
#include "integrations/records.hpp"

namespace orv::integrations {
namespace {

TEST(IntegrationError, DisplayTexts) {
    struct Case {
        IntegrationError error;
        std::string text;
    };
    const Case cases[] = {
        {IntegrationError::missing_credential("vault token"), "missing credential: vault token"},
        {IntegrationError::cli_not_found("op"), "CLI 'op' not installed or not on PATH"},
        {IntegrationError::cli_failed("bw", 1, "not logged in"), "CLI 'bw' exited with status Some(1): not logged in"},
        {IntegrationError::cli_failed("az", -2, ""), "CLI 'az' exited with status Some(-2): "},
        {IntegrationError::cli_failed("op", std::nullopt, "killed"), "CLI 'op' exited with status None: killed"},
        {IntegrationError::http(503, "busy"), "HTTP 503: busy"},
        {IntegrationError::transport("timed out"), "transport error: timed out"},
        {IntegrationError::decode("expected object"), "response decode error: expected object"},
        {IntegrationError::rate_limited(30), "API rate-limited, retry after 30s"},
        {IntegrationError::rate_limited(18446744073709551615ull),
         "API rate-limited, retry after 18446744073709551615s"},
        {IntegrationError::unsupported("export to this vault"), "unsupported: export to this vault"},
        {IntegrationError::other("plain words"), "plain words"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.display(), c.text);
        EXPECT_EQ(c.error.to_app_error().display(), c.text) << "no prefix is added";
    }
}

TEST(ProviderLookup, ExactIdentifierOnly) {
    const auto* vercel = deploy_provider_by_id("vercel");
    ASSERT_NE(vercel, nullptr);
    EXPECT_EQ(vercel->display, "Vercel");
    EXPECT_EQ(deploy_provider_by_id("cloud_deploy_hooks")->display, "AWS / GCP / Azure deploy hooks (viewer)");
    for (std::string_view bad : {"Vercel", " vercel", "vercel ", "", "1password"})
        EXPECT_EQ(deploy_provider_by_id(bad), nullptr) << bad;

    const auto* azure = secrets_provider_by_id("azure_keyvault");
    ASSERT_NE(azure, nullptr);
    EXPECT_EQ(azure->display, "Azure Key Vault");
    EXPECT_EQ(secrets_provider_by_id("1password")->display, "1Password CLI");
    EXPECT_EQ(secrets_provider_by_id(""), nullptr);
    EXPECT_EQ(secrets_provider_by_id("vercel"), nullptr);
}

TEST(IntegrationResults, WrittenWithEveryKey) {
    DeploymentInfo bare{"vercel",     "site",       std::nullopt, std::nullopt, DeploymentState::Canceled,
                        std::nullopt, std::nullopt, std::nullopt};
    DeploymentInfo full{"netlify",
                        "blog",
                        "main",
                        "abc123",
                        DeploymentState::Ready,
                        "https://blog.example",
                        "https://app.example/d/1",
                        "2026-05-01T10:00:00Z"};
    EXPECT_EQ(
        deployments_to_json({bare, full}),
        R"([{"provider":"vercel","project":"site","branch":null,"commit":null,"state":"canceled","url":null,)"
        R"("inspector_url":null,"created_at":null},{"provider":"netlify","project":"blog","branch":"main",)"
        R"("commit":"abc123","state":"ready","url":"https://blog.example","inspector_url":"https://app.example/d/1",)"
        R"("created_at":"2026-05-01T10:00:00Z"}])");
    EXPECT_EQ(deployments_to_json({}), "[]");
    const std::pair<DeploymentState, const char*> states[] = {{DeploymentState::Queued, R"("queued")"},
                                                              {DeploymentState::Building, R"("building")"},
                                                              {DeploymentState::Error, R"("error")"},
                                                              {DeploymentState::Unknown, R"("unknown")"}};
    for (const auto& [state, word] : states)
        EXPECT_EQ(json::to_text(codec::encode(state)), word);

    EXPECT_EQ(json::to_text(codec::encode(KnowledgeExportResult{"/vault/Notes.md", 18446744073709551615ull, "Notes"})),
              R"({"destination":"/vault/Notes.md","bytes":18446744073709551615,"subject":"Notes"})");
    EXPECT_EQ(json::to_text(codec::encode(ObservabilityLinkResult{"sentry", "PROJ-1", "https://s/i/1", false})),
              R"({"provider":"sentry","subject":"PROJ-1","url":"https://s/i/1","verified":false})");
    EXPECT_EQ(json::to_text(codec::encode(config::ShellExtensionStatus{false, std::nullopt, false})),
              R"({"registered":false,"dll_path":null,"dll_present":false})");
}

} // namespace
} // namespace orv::integrations
