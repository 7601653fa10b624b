// Wire shapes of the coverage line, the mirror direction and the hosting deployment.
#include <gtest/gtest.h>

#include "core/codec.hpp"
#include "core/json.hpp"
#include "records/schema_records.hpp"

namespace orv::records {
namespace {

TEST(SchemaRecords, CoverageLineHitIsLineThenHits) {
    auto hit = codec::decode_text<CoverageLineHit>(R"({"hits":3,"line":12})");
    ASSERT_TRUE(hit) << hit.error().message;
    EXPECT_EQ(json::to_text(codec::encode(*hit)), R"({"line":12,"hits":3})");
    EXPECT_FALSE(codec::decode_text<CoverageLineHit>(R"({"line":-1,"hits":0})"));
}

TEST(SchemaRecords, MirrorDirectionPlainOrSingleKeyObject) {
    struct Case {
        const char* text;
        const char* result; // the value written back, or the refusal
    };
    const Case cases[] = {
        {R"("one_way")", R"("one_way")"},
        {R"({"two_way":null})", R"("two_way")"},
        {R"("both")", "unknown variant `both`, expected `one_way` or `two_way`"},
        {R"({"one_way":null,"two_way":null})", "invalid"},
        {R"({})", "invalid"},
        {R"({"two_way":1})", "invalid type: integer `1`, expected unit"},
    };
    for (const auto& c : cases) {
        auto v = codec::decode_text<W9dMirrorDirection>(c.text);
        const std::string got = v ? json::to_text(codec::encode(*v)) : v.error().message;
        if (std::string(c.result) == "invalid")
            EXPECT_FALSE(v) << c.text;
        else
            EXPECT_EQ(got.substr(0, std::string(c.result).size()), c.result) << c.text;
    }
}

TEST(SchemaRecords, DeploymentReadsItsKeysAndIgnoresTheRest) {
    auto d = codec::decode_text<CfDeploy>(
        R"({"environment":"production","short_id":"ab12","id":"d1","aliases":[],"url":"https://x.example",)"
        R"("latest_stage":{"status":"success"}})");
    ASSERT_TRUE(d) << d.error().message;
    EXPECT_EQ(json::to_text(codec::encode(*d)),
              R"({"id":"d1","url":"https://x.example","project_name":null,"deployment_trigger":null,)"
              R"("latest_stage":{"status":"success"},"created_on":null,"aliases":[]})");
    EXPECT_FALSE(d->deployment_trigger);

    auto only_id = codec::decode_text<CfDeploy>(R"({"id":"d2"})");
    ASSERT_TRUE(only_id);
    EXPECT_FALSE(only_id->aliases) << "absent, not empty";
    EXPECT_EQ(codec::decode_text<CfDeploy>(R"({"url":"u"})").error().message.rfind("missing field `id`", 0), 0u);
}

} // namespace
} // namespace orv::records
