#include <cstdlib>

#include <gtest/gtest.h>

#include "ai/budget.hpp"
#include "ai/cost.hpp"
#include "ai/settings.hpp"
#include "startup/init.hpp"
#include "support/temp_dir.hpp"

namespace orv::ai {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempHome;
using test::write_file;

struct AiFoundation : ::testing::Test {
    TempHome home;
    fs::path ai = home.data() / "wexholt" / "orvane" / "ai";
};

TEST_F(AiFoundation, CleanProfileGetsTheFoldersAndTheDefaultSettingsFiles) {
    ASSERT_TRUE(ai_foundation_init());
    EXPECT_TRUE(fs::is_directory(ai / "prompts"));
    EXPECT_TRUE(fs::is_directory(home.config() / "orvane" / "ai" / "templates"));
    EXPECT_EQ(read_file(ai / "budget.toml"), R"([limits]
daily_tokens_soft = 500000
daily_tokens_hard = 2000000
daily_usd_soft = 5.0
daily_usd_hard = 20.0
session_tokens_hard = 500000

[limits.per_repo_daily_tokens_hard]

[by_day]
)");
    EXPECT_EQ(read_file(ai / "cost.toml"), "[by_day]\n");
    EXPECT_EQ(read_file(ai / "latency.toml"), "[by_provider]\n\n[by_model]\n");
    EXPECT_FALSE(fs::exists(ai / "routing.toml"));
    EXPECT_TRUE(ai_routing_current().rules.empty());
}

TEST_F(AiFoundation, DamagedSettingsFilesDoNotFailStartUp) {
    write_file(ai / "routing.toml", "[[rules]]\nfeature = \"commit\"\nprovider = \"openai\"\nmodel = \"m\"\n");
    write_file(ai / "latency.toml", "not toml at all");
    write_file(ai / "budget.toml", "[limits]\ndaily_tokens_hard = \"lots\"\n");
    ASSERT_TRUE(ai_foundation_init());
    EXPECT_TRUE(ai_latency_snapshot().by_provider.empty());
    EXPECT_EQ(ai_budget_snapshot().limits.daily_tokens_hard, 2'000'000u);
    EXPECT_EQ(read_file(ai / "latency.toml"), "not toml at all") << "left until the next sample";

    auto routing = ai_routing_load();
    ASSERT_FALSE(routing);
    EXPECT_EQ(routing.error().display(),
              "routing.toml parse: rules[0].provider: unknown variant `openai`, expected one of `open_ai`, "
              "`codex_local`, `claude_local`, `grok_local`, `anthropic`, `grok`, `ollama`, `open_router`, `gemini`, "
              "`mistral`, `lm_studio`, `custom`, `azure_open_ai`");
}

TEST_F(AiFoundation, RoutingAndLatencyRoundTrip) {
    RoutingConfig c;
    c.rules.push_back({"commit_message", ProviderKind::LmStudio, "qwen", "fast"});
    c.fallback_chain.push_back({ProviderKind::Ollama, "llama3.1:8b", std::nullopt});
    ASSERT_TRUE(ai_routing_save(c));
    EXPECT_EQ(read_file(ai / "routing.toml"), R"([[rules]]
feature = "commit_message"
provider = "lm_studio"
model = "qwen"
note = "fast"

[[fallback_chain]]
provider = "ollama"
model = "llama3.1:8b"
)");
    auto back = ai_routing_load();
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(codec::encode(*back), codec::encode(c));

    write_file(ai / "latency.toml", "[by_model.\"openai/gpt-5.6\"]\np50_ms = 120\nsamples = 1\n");
    ASSERT_TRUE(ai_latency_load());
    auto rows = ai_latency_snapshot();
    ASSERT_EQ(rows.by_model.count("openai/gpt-5.6"), 1u);
    EXPECT_EQ(rows.by_model["openai/gpt-5.6"].p50_ms, 120u);
    EXPECT_EQ(rows.by_model["openai/gpt-5.6"].mean_ms, 0u);
    ASSERT_TRUE(ai_latency_save(rows));
    EXPECT_EQ(read_file(ai / "latency.toml"), R"([by_provider]

[by_model."openai/gpt-5.6"]
p50_ms = 120
p95_ms = 0
p99_ms = 0
samples = 1
mean_ms = 0
)");
}

TEST_F(AiFoundation, ReportsTheFirstFolderFailure) {
    unsetenv("ORV_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    auto r = ai_foundation_init();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "could not resolve OS config dir");
    EXPECT_TRUE(fs::is_directory(ai / "prompts")) << "the data folders come first";
    EXPECT_FALSE(fs::exists(ai / "budget.toml"));
}

TEST_F(AiFoundation, ADataRootThatIsAFileFailsWithTheSystemError) {
    write_file(home.data(), "in the way");
    auto r = ai_foundation_init();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "io error: Not a directory (os error 20)");
}

} // namespace
} // namespace orv::ai
