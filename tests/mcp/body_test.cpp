#include "mcp/body.hpp"

#include <gtest/gtest.h>

#include "mcp/bodies_app.hpp"
#include "mcp/bodies_core.hpp"
#include "mcp/bodies_merge.hpp"

namespace orv::mcp {
namespace {

constexpr std::string_view kJson = "application/json";
const std::string k422 = "422 Failed to deserialize the JSON body into the target type: ";
const std::string k400 = "400 Failed to parse the request body as JSON: ";

// "ok", or the refusal as "<status> <text>".
template <class T> std::string outcome_as(std::optional<std::string_view> content_type, std::string_view body) {
    auto r = decode_body<T>(content_type, body);
    return r ? "ok" : std::to_string(r.error().status) + " " + r.error().text;
}
template <class T> std::string outcome(std::string_view body) { return outcome_as<T>(kJson, body); }

template <class T> T decoded(std::string_view body) {
    auto r = decode_body<T>(kJson, body);
    EXPECT_TRUE(r) << body << ": " << (r ? "" : r.error().text);
    return r ? *r : T{};
}

struct Case {
    std::string (*decode)(std::string_view);
    std::string body;
    std::string expected;
};

void run(const std::vector<Case>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(c.decode(c.body), c.expected) << c.body;
}

TEST(BodyPrecheck, ContentTypeAndSizeDecideBeforeDecoding) {
    const std::string refused415 = "415 Expected request with `Content-Type: application/json`";
    const std::string good = R"({"path":"/r","branch":"main"})";
    EXPECT_EQ(outcome_as<PushBranchBody>(std::nullopt, good), refused415);
    EXPECT_EQ(outcome_as<PushBranchBody>("text/plain", good), refused415);
    EXPECT_EQ(outcome_as<PushBranchBody>("application/jsonx", good), refused415);
    EXPECT_EQ(outcome_as<PushBranchBody>("text/json", good), refused415);
    EXPECT_EQ(outcome_as<PushBranchBody>("application/json; charset=utf-8", good), "ok");
    EXPECT_EQ(outcome_as<PushBranchBody>("Application/JSON", good), "ok");
    EXPECT_EQ(outcome_as<PushBranchBody>("application/vnd.orvane+json", good), "ok");
    // The content type wins over a body that would not decode either.
    EXPECT_EQ(outcome_as<PushBranchBody>("text/plain", "not json"), refused415);

    // The limit counts bytes of the body, white space included.
    std::string padded = good;
    padded.resize(kMaxBodyBytes, ' ');
    EXPECT_EQ(outcome<PushBranchBody>(padded), "ok");
    padded.push_back(' ');
    EXPECT_EQ(outcome<PushBranchBody>(padded).substr(0, 39), "413 Failed to buffer the request body: ");

    EXPECT_EQ(body_read_failed("connection reset"),
              (BodyRefusal{400, "Failed to buffer the request body: connection reset"}));
}

TEST(BodyDecode, PushBranchBodyDiscipline) {
    auto push = decoded<PushBranchBody>(R"({"path":"/r","branch":"main","setUpstream":true})");
    EXPECT_EQ(push.path, "/r");
    EXPECT_EQ(push.branch, "main");
    EXPECT_FALSE(push.set_upstream) << "the camelCase key is unknown and skipped";
    EXPECT_TRUE(decoded<PushBranchBody>(R"({"path":"/r","branch":"main","set_upstream":true})").set_upstream);
    EXPECT_EQ(decoded<PushBranchBody>(R"(["/r","main"])").branch, "main");
    // An escaped letter in a key is still the key.
    EXPECT_EQ(decoded<PushBranchBody>(R"({"\u0070ath":"/r","branch":""})").path, "/r");

    auto nested = [](int levels) {
        return R"({"path":"/r","branch":"b","x":)" + std::string(static_cast<std::size_t>(levels), '[') +
               std::string(static_cast<std::size_t>(levels), ']') + "}";
    };
    auto* f = &outcome<PushBranchBody>;
    run({
        {f, R"({"path":"/r","branch":"m","set_upstream":"true"})",
         k422 + "set_upstream: invalid type: string \"true\", expected a boolean at line 1 column 47"},
        {f, "{}", k422 + "missing field `path` at line 1 column 2"},
        {f, R"({"branch":"m"})", k422 + "missing field `path` at line 1 column 14"},
        {f, R"({"Path":"/r","branch":"m"})", k422 + "missing field `path` at line 1 column 26"},
        {f, R"({"path":"/a","path":"/b","branch":"m"})", k422 + "duplicate field `path` at line 1 column 19"},
        {f, R"({"path":"/r","branch":null})",
         k422 + "branch: invalid type: null, expected a string at line 1 column 26"},
        {f, R"(["/r"])", k422 + "invalid length 1, expected struct PushBranchBody with 3 elements at line 1 column 6"},
        {f, R"(["/r","m",true,1])", k400 + "trailing characters at line 1 column 16"},
        {f, R"("/r")", k422 + "invalid type: string \"/r\", expected struct PushBranchBody at line 1 column 4"},
        {f, "true", k422 + "invalid type: boolean `true`, expected struct PushBranchBody at line 1 column 4"},
        {f, "", k400 + "EOF while parsing a value at line 1 column 0"},
        {f, R"({"path":"/r","branch":"m"} {})", k400 + "trailing characters at line 1 column 28"},
        {f, R"({"path":"/r","branch":"m")", k400 + "EOF while parsing an object at line 1 column 25"},
        {f, nested(126), "ok"},
        {f, nested(127), k400 + "x: recursion limit exceeded at line 1 column 157"},
    });
}

TEST(BodyDecode, CoreRepositoryBodies) {
    EXPECT_EQ(decoded<BrowseDirBody>(R"({"path":"/r"})").rel, "");
    EXPECT_EQ(decoded<ViewFileBody>(R"({"path":"/r","rel":""})").rel, "");
    auto tag = decoded<TagPushBody>(R"(["/r","","v1"])");
    EXPECT_EQ(tag.remote, "");
    EXPECT_EQ(tag.name, "v1");
    EXPECT_EQ(decoded<PathOnlyBody>(R"({"extra":"/srv/repos","path":"/x"})").extra, "/srv/repos");

    run({
        {outcome<ViewFileBody>, R"({"path":"/r"})", k422 + "missing field `rel` at line 1 column 13"},
        {outcome<ViewFileBody>, R"(["/r"])",
         k422 + "invalid length 1, expected struct ViewFileBody with 2 elements at line 1 column 6"},
        {outcome<BrowseDirBody>, R"(["/r"])", "ok"},
        {outcome<CreateBranchBody>, R"({"path":"/r","name":5})",
         k422 + "name: invalid type: integer `5`, expected a string at line 1 column 21"},
        {outcome<ResetToUpstreamBody>, R"({"path":"/r"})", k422 + "missing field `branch` at line 1 column 13"},
        {outcome<TagPushBody>, R"({"path":"/r","name":"v1"})", k422 + "missing field `remote` at line 1 column 25"},
        {outcome<PathOnlyBody>, "[]",
         k422 + "invalid length 0, expected struct PathOnlyBody with 1 element at line 1 column 2"},
        {outcome<PathOnlyBody>, "null", k422 + "invalid type: null, expected struct PathOnlyBody at line 1 column 4"},
        {outcome<StashIndexBody>, R"({"path":"/r","index":-1})",
         k422 + "index: invalid value: integer `-1`, expected u32 at line 1 column 23"},
        {outcome<StageBody>, R"({"path":"/r","files":"a"})",
         k422 + "files: invalid type: string \"a\", expected a sequence at line 1 column 24"},
        {outcome<RunBatchBody>, R"({"op":{"kind":"fetch"},"paths":["/a","/b"]})", "ok"},
        {outcome<RunBatchBody>, R"({"op":{"kind":"fetch"}})", k422 + "missing field `paths` at line 1 column 23"},
    });
    auto batch = decoded<RunBatchBody>(R"({"paths":["/a"],"op":{"kind":"pull","ff_only":true,"rebase":false}})");
    EXPECT_EQ(repo::batch_op_name(batch.op), "pull");
    EXPECT_EQ(batch.paths, std::vector<std::string>{"/a"});
}

TEST(BodyDecode, MergeSubmoduleAndLfsBodies) {
    auto update = decoded<SubmoduleUpdateBody>(R"({"path":"/r","name":""})");
    EXPECT_EQ(update.name, "") << "an empty name selects every submodule";
    EXPECT_FALSE(update.init);
    EXPECT_FALSE(update.recursive);
    EXPECT_FALSE(decoded<SubmoduleAddBody>(R"({"path":"/r","url":"u","target_path":"t","branch":null})").branch);
    EXPECT_FALSE(decoded<SubmoduleAddBody>(R"({"path":"/r","url":"u","target_path":"t"})").branch);
    EXPECT_FALSE(decoded<LfsMigrateBody>(R"({"path":"/r","patterns":["*.bin"]})").ref_spec);
    EXPECT_FALSE(decoded<LfsFetchBody>(R"({"path":"/r","ref_spec":null})").ref_spec);
    EXPECT_FALSE(decoded<LfsFetchBody>(R"(["/r"])").ref_spec);
    EXPECT_FALSE(decoded<LfsPruneBody>(R"({"path":"/r","dryRun":true})").dry_run);
    EXPECT_EQ(decoded<OpBody>(R"({"path":"/r","op":"Merge"})").op, "Merge") << "the tool, not the body, checks op";
    auto run_body = decoded<RebaseRunBody>(
        R"({"path":"/r","base":"main","plan":[{"oid":"a","short_oid":"a","action":"pick","summary":"s","body":""}]})");
    ASSERT_EQ(run_body.plan.size(), 1u);
    EXPECT_EQ(run_body.plan[0].action, "pick");

    const std::string rebase = R"({"path":"/r","base":"main","plan":[)";
    run({
        {outcome<SubmoduleUpdateBody>, R"({"path":"/r"})", k422 + "missing field `name` at line 1 column 13"},
        {outcome<SubmoduleAddBody>, R"({"path":"/r","url":"u"})",
         k422 + "missing field `target_path` at line 1 column 23"},
        {outcome<SubmoduleDeinitBody>, R"({"path":"/r","name":"m","force":1})",
         k422 + "force: invalid type: integer `1`, expected a boolean at line 1 column 33"},
        {outcome<LfsMigrateBody>, R"({"path":"/r","patterns":"*.bin"})",
         k422 + "patterns: invalid type: string \"*.bin\", expected a sequence at line 1 column 31"},
        {outcome<LfsMigrateBody>, R"({"path":"/r","patterns":["*.bin",1]})",
         k422 + "patterns[1]: invalid type: integer `1`, expected a string at line 1 column 34"},
        {outcome<LfsMigrateBody>, R"(["/r"])",
         k422 + "invalid length 1, expected struct LfsMigrateBody with 3 elements at line 1 column 6"},
        {outcome<LfsMigrateBody>, R"(["/r",[]])", "ok"},
        {outcome<RebaseRunBody>, rebase + R"("pick"]})",
         k422 + "plan[0]: invalid type: string \"pick\", expected struct RebaseStep at line 1 column 41"},
        {outcome<RebaseRunBody>, rebase + R"(["a","a","pick","s"]]})",
         k422 + "plan[0]: invalid length 4, expected struct RebaseStep with 5 elements at line 1 column 55"},
        {outcome<RebaseRunBody>, rebase + R"(["a","a","pick","s",""],{"oid":"b"}]})",
         k422 + "plan[1]: missing field `short_oid` at line 1 column 70"},
    });
}

TEST(BodyDecode, SmallToolBodiesSkipUnknownKeys) {
    EXPECT_EQ(decoded<OpenTabBody>(R"({"tab":"history","extra":1})").tab, "history");
    EXPECT_TRUE(decoded<AutostartSetBody>(R"({"enabled":true,"Enabled":false})").enabled);
    EXPECT_EQ(decoded<AiTutorBody>(R"({"command":"git rebase -i"})").command, "git rebase -i");
    EXPECT_EQ(outcome<SetFilterBody>(R"({"Filter":"dirty"})"), k422 + "missing field `filter` at line 1 column 18");
    EXPECT_EQ(decoded<InitBody>(R"({"destination":"/d","initial_branch":null,"bare":true})").destination, "/d");
}

} // namespace
} // namespace orv::mcp
