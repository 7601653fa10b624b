#pragma once
// Requests and results of the AI commit-message tools, the routing resolver, natural-language
// search and the digests, as the interface and the bridge exchange them. Keys are snake_case
// and exact; unknown keys are skipped. Requests also decode from an array of their values in
// declaration order, so the order must not change. Results write every key, absent as null.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/provider_kind.hpp"
#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::ai {

// The provider whose identifier ("openai", "azure_openai", ...) is exactly `id`.
std::optional<ProviderKind> ai_provider_kind_parse(std::string_view id);

// A provider failure as a short text for the interface: at most 200 characters plus "...".
std::string ai_error_to_string(const AiProviderError& e);

enum class CommitStyle : std::uint8_t { ConventionalCommits, Gitmoji, Plain, Custom };
ORV_ENUM(CommitStyle, {CommitStyle::ConventionalCommits, "conventional_commits"}, {CommitStyle::Gitmoji, "gitmoji"},
         {CommitStyle::Plain, "plain"}, {CommitStyle::Custom, "custom"})

// How a provider authenticates (`authentication` of a provider description).
enum class ProviderAuthKind : std::uint8_t { ChatGptSession, CliSession, ProviderApiKey, LocalRuntime };
ORV_ENUM(ProviderAuthKind, {ProviderAuthKind::ChatGptSession, "chat_gpt_session"},
         {ProviderAuthKind::CliSession, "cli_session"}, {ProviderAuthKind::ProviderApiKey, "provider_api_key"},
         {ProviderAuthKind::LocalRuntime, "local_runtime"})

// Who pays for a provider's answers (`billing` of a provider description).
enum class ProviderBillingKind : std::uint8_t {
    ChatGptSubscription,
    ProviderSubscription,
    ProviderAccount,
    LocalCompute
};
ORV_ENUM(ProviderBillingKind, {ProviderBillingKind::ChatGptSubscription, "chat_gpt_subscription"},
         {ProviderBillingKind::ProviderSubscription, "provider_subscription"},
         {ProviderBillingKind::ProviderAccount, "provider_account"},
         {ProviderBillingKind::LocalCompute, "local_compute"})

// ---------------------------------------------------------------- requests

// Linting needs no repository: the message is all there is to judge.
struct AiCommitLintReq {
    std::optional<std::string> repo;
    std::string provider;
    std::optional<std::string> model;
    CommitStyle style = CommitStyle::ConventionalCommits;
    std::optional<std::string> custom_rule;
    std::string message;
};
ORV_RECORD(AiCommitLintReq, field("repo", &AiCommitLintReq::repo).defaulted(),
           field("provider", &AiCommitLintReq::provider), field("model", &AiCommitLintReq::model).defaulted(),
           field("style", &AiCommitLintReq::style).defaulted(),
           field("custom_rule", &AiCommitLintReq::custom_rule).defaulted(), field("message", &AiCommitLintReq::message))

struct AiCommitSmartStageReq {
    std::string repo;
    std::string provider;
    std::optional<std::string> model;
};
ORV_RECORD(AiCommitSmartStageReq, field("repo", &AiCommitSmartStageReq::repo),
           field("provider", &AiCommitSmartStageReq::provider),
           field("model", &AiCommitSmartStageReq::model).defaulted())

// The bridge's smart-staging body: the request's keys under the bridge's record name.
struct AiCommitSmartStageBody {
    std::string repo;
    std::string provider;
    std::optional<std::string> model;
};
ORV_RECORD(AiCommitSmartStageBody, field("repo", &AiCommitSmartStageBody::repo),
           field("provider", &AiCommitSmartStageBody::provider),
           field("model", &AiCommitSmartStageBody::model).defaulted())

struct AiCommitSplitReq {
    std::string repo;
    std::string provider;
    std::optional<std::string> model;
    CommitStyle style = CommitStyle::ConventionalCommits;
    std::optional<std::string> custom_rule;
};
ORV_RECORD(AiCommitSplitReq, field("repo", &AiCommitSplitReq::repo), field("provider", &AiCommitSplitReq::provider),
           field("model", &AiCommitSplitReq::model).defaulted(), field("style", &AiCommitSplitReq::style).defaulted(),
           field("custom_rule", &AiCommitSplitReq::custom_rule).defaulted())

struct AiCommitVariantsReq {
    std::string repo;
    std::string provider;
    std::optional<std::string> model;
    CommitStyle style = CommitStyle::ConventionalCommits;
    std::optional<std::string> custom_rule;
};
ORV_RECORD(AiCommitVariantsReq, field("repo", &AiCommitVariantsReq::repo),
           field("provider", &AiCommitVariantsReq::provider), field("model", &AiCommitVariantsReq::model).defaulted(),
           field("style", &AiCommitVariantsReq::style).defaulted(),
           field("custom_rule", &AiCommitVariantsReq::custom_rule).defaulted())

struct AiCommitInlineReq {
    std::string repo;
    std::string provider;
    std::optional<std::string> model;
    std::optional<std::string> partial; // what the user has typed so far
    CommitStyle style = CommitStyle::ConventionalCommits;
    std::optional<std::string> custom_rule;
};
ORV_RECORD(AiCommitInlineReq, field("repo", &AiCommitInlineReq::repo), field("provider", &AiCommitInlineReq::provider),
           field("model", &AiCommitInlineReq::model).defaulted(),
           field("partial", &AiCommitInlineReq::partial).defaulted(),
           field("style", &AiCommitInlineReq::style).defaulted(),
           field("custom_rule", &AiCommitInlineReq::custom_rule).defaulted())

// An empty `oids` decodes; the command refuses it.
struct AiCommitBulkRewordReq {
    std::string repo;
    std::string provider;
    std::optional<std::string> model;
    CommitStyle style = CommitStyle::ConventionalCommits;
    std::optional<std::string> custom_rule;
    std::vector<std::string> oids;
};
ORV_RECORD(AiCommitBulkRewordReq, field("repo", &AiCommitBulkRewordReq::repo),
           field("provider", &AiCommitBulkRewordReq::provider),
           field("model", &AiCommitBulkRewordReq::model).defaulted(),
           field("style", &AiCommitBulkRewordReq::style).defaulted(),
           field("custom_rule", &AiCommitBulkRewordReq::custom_rule).defaulted(),
           field("oids", &AiCommitBulkRewordReq::oids))

// Without a provider the search answers its literal matches only.
struct AiSearchNlReq {
    std::string query;
    std::optional<std::string> provider;
    std::optional<std::string> model;
    std::optional<std::vector<std::string>> repos;
};
ORV_RECORD(AiSearchNlReq, field("query", &AiSearchNlReq::query),
           field("provider", &AiSearchNlReq::provider).defaulted(), field("model", &AiSearchNlReq::model).defaulted(),
           field("repos", &AiSearchNlReq::repos).defaulted())

// The provider a search names: none when it names none (or an empty one); a name outside the
// provider table is refused with the invalid-argument error "unknown provider".
Result<std::optional<ProviderKind>> ai_search_nl_provider(const AiSearchNlReq& req);

inline constexpr std::string_view kAiSearchNoProviderNote = "No provider selected. Showing literal matches only.";

// The note of a search whose AI rerank failed; its literal matches still stand.
std::string ai_search_rerank_failed_note(const AiProviderError& e);

struct AiStandupReq {
    std::optional<std::string> provider;
    std::optional<std::string> model;
    std::optional<std::vector<std::string>> repos;
};
ORV_RECORD(AiStandupReq, field("provider", &AiStandupReq::provider).defaulted(),
           field("model", &AiStandupReq::model).defaulted(), field("repos", &AiStandupReq::repos).defaulted())

struct AiEodReq {
    std::optional<std::string> provider;
    std::optional<std::string> model;
};
ORV_RECORD(AiEodReq, field("provider", &AiEodReq::provider).defaulted(), field("model", &AiEodReq::model).defaulted())

struct AiWeeklyReq {
    std::optional<std::string> provider;
    std::optional<std::string> model;
};
ORV_RECORD(AiWeeklyReq, field("provider", &AiWeeklyReq::provider).defaulted(),
           field("model", &AiWeeklyReq::model).defaulted())

// In the array form `feature` holds its place (null for none); only the base URL may be left off.
struct AiRoutingResolveRequest {
    std::optional<std::string> feature;
    std::string default_provider;
    std::string default_model;
    std::optional<std::string> default_base_url;
};
ORV_RECORD(AiRoutingResolveRequest, field("feature", &AiRoutingResolveRequest::feature),
           field("default_provider", &AiRoutingResolveRequest::default_provider),
           field("default_model", &AiRoutingResolveRequest::default_model),
           field("default_base_url", &AiRoutingResolveRequest::default_base_url).defaulted())

// ---------------------------------------------------------------- results

struct LintIssue {
    std::string severity;
    std::string message;
};
ORV_RECORD(LintIssue, field("severity", &LintIssue::severity), field("message", &LintIssue::message))

struct AiCommitLintResult {
    std::uint32_t score = 0;
    bool passes = false;
    std::vector<LintIssue> issues;
    std::string suggested_rewrite;
    std::string provider;
    std::string model;
    std::string audit_id;
};
ORV_RECORD(AiCommitLintResult, field("score", &AiCommitLintResult::score), field("passes", &AiCommitLintResult::passes),
           field("issues", &AiCommitLintResult::issues),
           field("suggested_rewrite", &AiCommitLintResult::suggested_rewrite),
           field("provider", &AiCommitLintResult::provider), field("model", &AiCommitLintResult::model),
           field("audit_id", &AiCommitLintResult::audit_id))

struct StageGroup {
    std::string topic;
    std::string label;
    std::vector<std::string> files;
    std::string rationale;
};
ORV_RECORD(StageGroup, field("topic", &StageGroup::topic), field("label", &StageGroup::label),
           field("files", &StageGroup::files), field("rationale", &StageGroup::rationale))

struct AiSmartStageResult {
    std::vector<StageGroup> groups;
    std::string provider;
    std::string model;
    std::string audit_id;
};
ORV_RECORD(AiSmartStageResult, field("groups", &AiSmartStageResult::groups),
           field("provider", &AiSmartStageResult::provider), field("model", &AiSmartStageResult::model),
           field("audit_id", &AiSmartStageResult::audit_id))

struct SplitProposal {
    std::string subject;
    std::string body;
    std::vector<std::string> files;
    std::string rationale;
};
ORV_RECORD(SplitProposal, field("subject", &SplitProposal::subject), field("body", &SplitProposal::body),
           field("files", &SplitProposal::files), field("rationale", &SplitProposal::rationale))

struct AiCommitSplitResult {
    std::vector<SplitProposal> proposals;
    std::string provider;
    std::string model;
    std::string audit_id;
};
ORV_RECORD(AiCommitSplitResult, field("proposals", &AiCommitSplitResult::proposals),
           field("provider", &AiCommitSplitResult::provider), field("model", &AiCommitSplitResult::model),
           field("audit_id", &AiCommitSplitResult::audit_id))

struct MessageVariant {
    std::string tone;
    std::string subject;
    std::string body;
};
ORV_RECORD(MessageVariant, field("tone", &MessageVariant::tone), field("subject", &MessageVariant::subject),
           field("body", &MessageVariant::body))

struct AiCommitVariantsResult {
    std::vector<MessageVariant> variants;
    std::string provider;
    std::string model;
    std::string audit_id;
};
ORV_RECORD(AiCommitVariantsResult, field("variants", &AiCommitVariantsResult::variants),
           field("provider", &AiCommitVariantsResult::provider), field("model", &AiCommitVariantsResult::model),
           field("audit_id", &AiCommitVariantsResult::audit_id))

struct AiCommitInlineResult {
    std::string message;
    std::string provider;
    std::string model;
    std::string audit_id;
};
ORV_RECORD(AiCommitInlineResult, field("message", &AiCommitInlineResult::message),
           field("provider", &AiCommitInlineResult::provider), field("model", &AiCommitInlineResult::model),
           field("audit_id", &AiCommitInlineResult::audit_id))

// Each proposal is its own AI request, so each carries its own provider, model and audit id.
struct RewordProposal {
    std::string oid;
    std::string original_subject;
    std::string original_body;
    std::string proposed_subject;
    std::string proposed_body;
    std::string provider;
    std::string model;
    std::string audit_id;
};
ORV_RECORD(RewordProposal, field("oid", &RewordProposal::oid),
           field("original_subject", &RewordProposal::original_subject),
           field("original_body", &RewordProposal::original_body),
           field("proposed_subject", &RewordProposal::proposed_subject),
           field("proposed_body", &RewordProposal::proposed_body), field("provider", &RewordProposal::provider),
           field("model", &RewordProposal::model), field("audit_id", &RewordProposal::audit_id))

struct AiBulkRewordResult {
    std::vector<RewordProposal> proposals;
    std::string provider;
    std::string model;
};
ORV_RECORD(AiBulkRewordResult, field("proposals", &AiBulkRewordResult::proposals),
           field("provider", &AiBulkRewordResult::provider), field("model", &AiBulkRewordResult::model))

struct AiRoutingDecision {
    std::string provider;
    std::string model;
    std::optional<std::string> base_url;
    std::optional<std::string> rule_matched; // the feature of the rule that decided; none for the defaults
};
ORV_RECORD(AiRoutingDecision, field("provider", &AiRoutingDecision::provider),
           field("model", &AiRoutingDecision::model), field("base_url", &AiRoutingDecision::base_url),
           field("rule_matched", &AiRoutingDecision::rule_matched))

} // namespace orv::ai
