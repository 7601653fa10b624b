#include "config/integrations.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "config/integration_providers.hpp"
#include "dispatch/dispatcher.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
using orv::test::read_file;
using orv::test::TempDir;
using orv::test::TempHome;
using orv::test::write_file;

// Makes `dir` the whole PATH for the test's lifetime, so that only its tools can be found.
class PathOnly {
public:
    explicit PathOnly(const fs::path& dir) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", dir.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

void tool(const fs::path& dir, const std::string& name, int exit_code) {
    write_file(dir / name, "#!/bin/sh\nexit " + std::to_string(exit_code) + "\n");
    fs::permissions(dir / name, fs::perms::owner_all);
}

struct IntegrationsTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "integrations.json";

    dispatch::Reply call(const std::string& name) {
        shell::AppHandle app;
        return dispatch::run_command(*dispatch::find_command(name), Json::object(), false, app);
    }
    std::vector<std::string> column(const Json& list, const std::string& key) {
        std::vector<std::string> out;
        for (const auto& e : list)
            out.push_back(e[key].dump());
        return out;
    }
};

TEST_F(IntegrationsTest, WithoutAFileSettingsAreEmptyAndOnlyDeployProvidersAreOn) {
    auto s = call("int2_settings_load");
    ASSERT_TRUE(s.ok) << s.value.dump();
    EXPECT_EQ(json::to_text(s.value), R"({"knowledge_enabled":{},"secrets_provider_locators":{},)"
                                      R"("observability_enabled":{},"deploy_bindings":{},"registry_cache":{}})");
    auto knowledge = call("int2_knowledge_providers").value;
    EXPECT_EQ(column(knowledge, "id"),
              (std::vector<std::string>{"\"obsidian\"", "\"logseq\"", "\"apple_notes\"", "\"standard_notes\""}));
    EXPECT_EQ(json::to_text(knowledge[0]), R"({"id":"obsidian","display":"Obsidian","kind":"knowledge",)"
                                           R"("enabled":false,"installed":null,"configured_locator":null})");
    auto observability = call("int2_observability_providers").value;
    EXPECT_EQ(observability.size(), 6u);
    EXPECT_EQ(observability[5]["display"], "Splunk / Elastic (read-only logs)");
    auto deploy = call("int2_deploy_providers").value;
    ASSERT_EQ(deploy.size(), 7u);
    EXPECT_EQ(column(deploy, "enabled"), std::vector<std::string>(7, "true"));
    EXPECT_EQ(deploy[6]["id"], "cloud_deploy_hooks");
    EXPECT_FALSE(fs::exists(file)) << "reading creates no file";
}

TEST_F(IntegrationsTest, SecretManagersReportTheirToolAndStoredLocator) {
    TempDir bin;
    tool(bin.path(), "bw", 0);
    tool(bin.path(), "vault", 3);
    PathOnly path(bin.path());
    ASSERT_TRUE(int2_set_secrets_locator("bitwarden", ""));
    ASSERT_TRUE(int2_set_secrets_locator("aws_secrets", " arn:x "));
    // A blank locator removes the entry; stored values are kept untrimmed.
    EXPECT_FALSE(int2_settings_read()->secrets_provider_locators.count("bitwarden"));

    write_file(file, R"({"secrets_provider_locators": {"bitwarden": "", "aws_secrets": " arn:x "}})");
    auto list = call("int2_secrets_providers").value;
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(json::to_text(list[1]), R"({"id":"bitwarden","display":"Bitwarden CLI","kind":"secrets",)"
                                      R"("enabled":true,"installed":true,"configured_locator":""})");
    EXPECT_EQ(column(list, "installed"),
              (std::vector<std::string>{"false", "true", "false", "false", "false", "false"}))
        << "op is missing, bw answers, vault exits non-zero";
    EXPECT_EQ(list[3]["configured_locator"], " arn:x ");
    EXPECT_EQ(list[4]["enabled"], false);
}

TEST_F(IntegrationsTest, ADamagedFileFailsTheSettingsButNotTheLists) {
    write_file(file, R"({"knowledge_enabled": {"obsidian": "yes"}})");
    auto s = call("int2_settings_load");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.value.get<std::string>().rfind("integrations.json parse: invalid type: string \"yes\", expected a "
                                               "boolean",
                                               0),
              0u)
        << s.value.dump();
    auto knowledge = call("int2_knowledge_providers");
    ASSERT_TRUE(knowledge.ok);
    EXPECT_EQ(knowledge.value[0]["enabled"], false);
    EXPECT_FALSE(int2_set_knowledge_enabled("logseq", true)) << "a change never overwrites a file it could not read";
    EXPECT_EQ(read_file(file), R"({"knowledge_enabled": {"obsidian": "yes"}})");

    for (const char* text : {"[]", "{\"knowledge_enabled\": {}} x"}) {
        write_file(file, text);
        auto r = int2_settings_read();
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().display().rfind("integrations.json parse: ", 0), 0u) << r.error().display();
    }
    write_file(file, " \n\t");
    EXPECT_TRUE(int2_settings_read());
}

TEST_F(IntegrationsTest, ChangesLoadChangeAndSaveTheWholeFile) {
    write_file(file, R"({"future": 1, "observability_enabled": {"sentry": true}})");
    ASSERT_TRUE(int2_set_knowledge_enabled("obsidian", true));
    ASSERT_TRUE(int2_bind_deploy("vercel", "/r", " proj "));
    ASSERT_TRUE(int2_bind_deploy("netlify", "/r", "site"));
    ASSERT_TRUE(int2_bind_deploy("netlify", "/r", "  "));
    ASSERT_TRUE(int2_record_registry_answer("npm", "left-pad", "1.3.0"));
    EXPECT_EQ(read_file(file), R"({
  "knowledge_enabled": {
    "obsidian": true
  },
  "secrets_provider_locators": {},
  "observability_enabled": {
    "sentry": true
  },
  "deploy_bindings": {
    "vercel": {
      "/r": " proj "
    }
  },
  "registry_cache": {
    "npm": {
      "left-pad": "1.3.0"
    }
  }
})");
}

TEST(IntegrationsToml, TheListReadsEachTableInOrderAndFailsOnTheFirstBadOne) {
    auto list = integrations_from_toml(R"(
[[integrations]]
id = "a"
category = "tracker"
provider = "linear"
display_label = "Linear"
note = ""
created_at = 5
unknown = [1, 2]

[[integrations]]
id = "b"
category = "chat"
provider = "slack"
display_label = "Slack"
created_at = -1
[integrations.extras]
z = "1"
a = "2"
)");
    ASSERT_TRUE(list) << list.error().display();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(
        json::to_text(codec::encode((*list)[0])),
        R"({"id":"a","category":"tracker","provider":"linear","display_label":"Linear","base_url":null,)"
        R"("workspace":null,"project_id":null,"channel":null,"user_handle":null,"note":"","extras":{},"created_at":5})");
    EXPECT_EQ(codec::encode((*list)[1].extras).dump(), R"({"a":"2","z":"1"})");
    EXPECT_TRUE(integrations_from_toml("")->empty());
    auto bad = integrations_from_toml("[[integrations]]\nid = \"a\"\ncategory = \"c\"\nprovider = \"p\"\n"
                                      "display_label = \"d\"\n");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().display().find("missing field `created_at`"), std::string::npos);
}

} // namespace
} // namespace orv::config
