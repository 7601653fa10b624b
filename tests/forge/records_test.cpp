#include <gtest/gtest.h>

#include "config/clone.hpp"
#include "core/json.hpp"
#include "forge/bridge_bodies.hpp"
#include "forge/int2_records.hpp"
#include "forge/merge_request_row.hpp"
#include "ide/pipeline_run.hpp"

namespace orv::forge {
namespace {

// "ok", or the decoder's detail, for a bridge body (text) or a command's `req` (parsed value).
template <class T> std::string text_outcome(std::string_view body) {
    auto r = codec::decode_text<T>(body);
    return r ? "ok" : r.error().detail();
}
template <class T> std::string value_outcome(std::string_view json_text) {
    auto r = codec::decode_value<T>(*codec::parse(json_text));
    return r ? "ok" : r.error().detail();
}

struct Case {
    std::string (*decode)(std::string_view);
    std::string input, expected;
};

void run(std::initializer_list<Case> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(c.decode(c.input), c.expected) << c.input;
}

TEST(ForgeRequestRecords, DeployListAndForgeHostBodies) {
    auto req = codec::decode_value<Int2DeployListReq>(
        *codec::parse(R"({"provider_id":"vercel","project_locator":"prj_1","token":"t","team":"x"})"));
    ASSERT_TRUE(req);
    EXPECT_FALSE(req->branch);
    auto arr = int2_deploy_list_req_from_json(R"(["netlify","site",null,"t"])");
    ASSERT_TRUE(arr);
    EXPECT_EQ(arr->project_locator, "site");
    auto host = forge_host_add_body_from_json(R"({"host":"git.example","kind":"gitea"})");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->kind, ForgeHostKind::Gitea);
    EXPECT_FALSE(host->token);

    const std::string kinds = "expected one of `gitlab`, `github`, `gitea`, `bitbucket`, `custom`";
    run({
        {value_outcome<Int2DeployListReq>, R"({"provider_id":"vercel","project_locator":"p","branch":"main"})",
         "missing field `token`"},
        {value_outcome<Int2DeployListReq>, R"({"provider_id":"vercel","project_locator":"p","token":7})",
         "token: invalid type: integer `7`, expected a string"},
        {text_outcome<Int2DeployListReq>, R"({"provider_id":"a","provider_id":"b"})",
         "duplicate field `provider_id` at line 1 column 32"},
        {text_outcome<Int2DeployListReq>, R"(["vercel","p","main"])",
         "invalid length 3, expected struct Int2DeployListReq with 4 elements at line 1 column 21"},
        {text_outcome<ForgeHostAddBody>, R"({"host":"h","kind":"GitHub"})",
         "kind: unknown variant `GitHub`, " + kinds + " at line 1 column 27"},
        {text_outcome<ForgeHostAddBody>, R"(["h","github"])",
         "invalid length 2, expected struct ForgeHostAddBody with 3 elements at line 1 column 14"},
        {text_outcome<ForgeHostAddBody>, R"(["h","github",null])", "ok"},
        {text_outcome<ForgeHostRemoveBody>, R"({"host":"h","kind":"nonsense"})", "ok"},
        {text_outcome<ForgeKindDetectBody>, R"({"Host":"h"})", "missing field `host` at line 1 column 12"},
        {text_outcome<Int2SecretsPullBody>, R"({"provider_id":"bitwarden"})",
         "missing field `locator` at line 1 column 27"},
    });
}

TEST(ForgeRequestRecords, KnowledgeObservabilityAndRepositoryCreation) {
    auto body = codec::decode_text<Int2KnowledgeExportReq>(R"(["obsidian","/r","Notes","# hi"])");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->body_md, "# hi");
    auto clone = codec::decode_value<config::CloneRequest>(*codec::parse(R"({"url":"u","destination":"/d"})"));
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->branch);
    EXPECT_FALSE(clone->shallow);
    auto init_null =
        codec::decode_value<config::InitRequest>(*codec::parse(R"({"destination":"/d","initial_branch":null})"));
    ASSERT_TRUE(init_null);
    EXPECT_FALSE(init_null->initial_branch);

    run({
        {value_outcome<Int2KnowledgeExportReq>, R"({"provider_id":"obsidian","repo_path":"/r","title":"t"})",
         "missing field `body_md`"},
        {text_outcome<Int2KnowledgeExportReq>, R"(["obsidian","/r","t"])",
         "invalid length 3, expected struct Int2KnowledgeExportReq with 4 elements at line 1 column 21"},
        {text_outcome<Int2ObservabilityLinkReq>, R"({"provider_id":"sentry","repo_remote":"r"})",
         "missing field `subject` at line 1 column 42"},
        {text_outcome<Int2ObservabilityLinkReq>, R"(["sentry","r"])",
         "invalid length 2, expected struct Int2ObservabilityLinkReq with 3 elements at line 1 column 14"},
        {text_outcome<Int2SetEnabledBody>, R"({"provider_id":"sentry","enabled":"yes"})",
         "enabled: invalid type: string \"yes\", expected a boolean at line 1 column 39"},
        {text_outcome<Int2SetEnabledBody>, R"({"providerId":"sentry","enabled":true})",
         "missing field `provider_id` at line 1 column 38"},
        {text_outcome<config::CloneRequest>, R"({"url":"u","destination":"/d","shallow":true,"shallow":false})",
         "duplicate field `shallow` at line 1 column 54"},
        {text_outcome<config::CloneRequest>, "5",
         "invalid type: integer `5`, expected struct CloneRequest at line 1 column 1"},
        {text_outcome<config::InitRequest>, "[]",
         "invalid length 0, expected struct InitRequest with 2 elements at line 1 column 2"},
    });
}

TEST(ForgeRequestRecords, KeyRecognitionOfSmallBodies) {
    auto snake = codec::decode_text<RemoteSchemeBody>(R"({"remote_url":"git@h:a/b.git"})");
    auto camel = codec::decode_text<RemoteSchemeBody>(R"({"remoteUrl":"git@h:a/b.git","tab":"x"})");
    ASSERT_TRUE(snake);
    ASSERT_TRUE(camel);
    EXPECT_EQ(snake->remote_url, camel->remote_url);
    auto cred = git_cred_add_body_from_json(R"(["https://h","me"])");
    ASSERT_TRUE(cred);
    EXPECT_EQ(cred->password, "");
    auto latest = codec::decode_value<Int2RegistryLatestReq>(*codec::parse(R"({"ecosystem":"npm","name":"left-pad"})"));
    ASSERT_TRUE(latest);
    EXPECT_FALSE(latest->local_version);

    run({
        {text_outcome<RemoteSchemeBody>, R"({"remote_url":"a","remoteUrl":"b"})",
         "duplicate field `remote_url` at line 1 column 29"},
        {text_outcome<RemoteSchemeBody>, R"({"RemoteUrl":"a"})", "missing field `remote_url` at line 1 column 17"},
        {text_outcome<GitCredAddBody>, R"({"username":"me"})", "missing field `url` at line 1 column 17"},
        {text_outcome<GitCredAddBody>, R"({"url":"u"})", "missing field `username` at line 1 column 11"},
        {text_outcome<GitCredRemoveBody>, R"({"url":"u"})", "ok"},
        {text_outcome<GitCredAddBody>, R"(["u"])",
         "invalid length 1, expected struct GitCredAddBody with 3 elements at line 1 column 5"},
        {text_outcome<Int2DeployBindReq>, R"({"repo_path":"/r","provider_id":"fly"})",
         "missing field `project_locator` at line 1 column 38"},
        {text_outcome<Int2RegistryDetectBody>, "[]",
         "invalid length 0, expected struct Int2RegistryDetectBody with 1 element at line 1 column 2"},
        {text_outcome<Int2RegistryLatestReq>, R"({"ecosystem":"npm","name":"x","localVersion":"1"})", "ok"},
    });
}

TEST(ForgeResultWriters, MergeRequestRowsAndPipelineRuns) {
    MergeRequestRow row;
    row.forge = ForgeKind::Unknown;
    row.number = 42;
    row.title = "Add x";
    row.state = "opened";
    row.draft = true;
    row.source_branch = "feat";
    row.target_branch = "main";
    row.author = "me";
    row.created_at = "2026-01-01T00:00:00Z";
    row.updated_at = "2026-01-02T00:00:00Z";
    row.web_url = "https://h/mr/42";
    EXPECT_EQ(json::to_text(merge_requests_to_json({row})),
              R"([{"forge":"unknown","number":42,"title":"Add x","description":"","state":"opened","draft":true,)"
              R"("source_branch":"feat","target_branch":"main","author":"me","created_at":"2026-01-01T00:00:00Z",)"
              R"("updated_at":"2026-01-02T00:00:00Z","web_url":"https://h/mr/42","mergeable":null,)"
              R"("merge_status":null,"has_conflicts":null}])");
    row.forge = ForgeKind::GitLab;
    row.mergeable = false;
    row.merge_status = "cannot_be_merged";
    row.has_conflicts = true;
    auto written = codec::encode(row);
    EXPECT_EQ(written["forge"], "git_lab");
    EXPECT_EQ(written["mergeable"], false);
    EXPECT_EQ(written["has_conflicts"], true);
    EXPECT_EQ(json::to_text(codec::encode(ForgeKind::GitHub)), R"("git_hub")");
    EXPECT_EQ(json::to_text(merge_requests_to_json({})), "[]");
    EXPECT_EQ(json::to_text(codec::encode(ForgeHostKind::Bitbucket)), R"("bitbucket")");

    ide::CiPipelineRun run{
        "failed", "https://h/p/1", {{"test", "failed", "https://h/j/1", 12.0}, {"lint", "ok", "", std::nullopt}}};
    EXPECT_EQ(
        json::to_text(ide::pipeline_run_serialize(run)),
        R"({"state":"failed","web_url":"https://h/p/1","jobs":[{"name":"test","state":"failed",)"
        R"("web_url":"https://h/j/1","duration":12.0},{"name":"lint","state":"ok","web_url":"","duration":null}]})");
    EXPECT_EQ(json::to_text(ide::pipeline_run_serialize({"running", "u", {}})),
              R"({"state":"running","web_url":"u","jobs":[]})");
}

} // namespace
} // namespace orv::forge
