#include "config/app_config.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

#include "config/extra_paths.hpp"
#include "git/credential_vault.hpp"
#include "git/credential_helper.hpp"
#include "support/credential_helper.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
using orv::test::read_file;
using orv::test::TempHome;
using orv::test::write_file;

constexpr const char* kRequired = R"(roots = ["/r"]
extra_paths = []
max_depth = 3
refresh_interval_secs = 30
auto_fetch = true
theme = "light"
)";

struct AppConfigTest : ::testing::Test {
    TempHome home;
    fs::path file = home.config() / "orvane" / "config.toml";

    std::string load_error(const std::string& text) {
        write_file(file, text);
        auto c = app_config_load();
        return c ? "loaded" : c.error().display();
    }
};

TEST_F(AppConfigTest, FirstLoadWritesTheNewConfigurationAndKeepsItsIdentifier) {
    ASSERT_FALSE(fs::exists(file));
    auto c = app_config_load();
    ASSERT_TRUE(c) << c.error().display();
    ASSERT_TRUE(c->telemetry_installation_id);
    const std::string id = *c->telemetry_installation_id;
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
    EXPECT_EQ(read_file(file), "roots = []\n"
                               "extra_paths = []\n"
                               "max_depth = 6\n"
                               "refresh_interval_secs = 60\n"
                               "auto_fetch = false\n"
                               "auto_fetch_interval_secs = 0\n"
                               "theme = \"dark\"\n"
                               "gitlab_hosts = []\n"
                               "first_run_dismissed = false\n"
                               "forge_hosts = []\n"
                               "telemetry_enabled = true\n"
                               "telemetry_installation_id = \"" +
                                   id + "\"\n");
    auto again = app_config_load();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->telemetry_installation_id, id);
}

TEST_F(AppConfigTest, OnlyTheSixRequiredKeysLoadWithTheirDefaultsAndGainAnIdentifier) {
    write_file(file, kRequired);
    auto c = app_config_load();
    ASSERT_TRUE(c) << c.error().display();
    EXPECT_EQ(c->max_depth, 3u);
    EXPECT_EQ(c->auto_fetch_interval_secs, 0u);
    EXPECT_FALSE(c->first_run_dismissed);
    EXPECT_TRUE(c->telemetry_enabled);
    EXPECT_FALSE(c->themes);
    EXPECT_TRUE(c->forge_hosts.empty());
    ASSERT_TRUE(c->telemetry_installation_id);
    EXPECT_NE(read_file(file).find(*c->telemetry_installation_id), std::string::npos) << "the file is completed";
}

TEST_F(AppConfigTest, FilesThatDoNotDecodeFailEveryLoadAndStayUntouched) {
    struct Case {
        std::string text, error;
    };
    const std::string base = kRequired;
    for (const auto& [text, error] : std::vector<Case>{
             {"", "toml parse error: missing field `roots`"},
             {"extra_paths = []\nmax_depth = 1\nrefresh_interval_secs = 1\nauto_fetch = true\n",
              "toml parse error: missing field `roots`"},
             {base.substr(0, base.find("theme")), "toml parse error: missing field `theme`"},
             {"roots = [\n", "toml parse error: "},
             {base + "max_depth = 4\n", "toml parse error: "}, // a repeated key
         }) {
        EXPECT_EQ(load_error(text).rfind(error, 0), 0u) << text << " -> " << load_error(text);
        EXPECT_EQ(read_file(file), text);
    }
}

TEST_F(AppConfigTest, IntegerKeysTakeTheWholeUnsigned32BitRangeOnly) {
    std::string rest = R"(roots = []
extra_paths = []
refresh_interval_secs = 1
auto_fetch = false
theme = "dark"
)";
    EXPECT_EQ(load_error(rest + "max_depth = 4294967295\n"), "loaded");
    for (const char* bad : {"4294967296", "-1", "1.5", "\"6\""})
        EXPECT_EQ(load_error(rest + "max_depth = " + bad + "\n").rfind("toml parse error: ", 0), 0u) << bad;
}

TEST_F(AppConfigTest, TelemetryIsOnUnlessTheFileSwitchesItOff) {
    write_file(file, std::string(kRequired) + "telemetry_enabled = false\n");
    EXPECT_FALSE(app_config_load()->telemetry_enabled);
}

// The tests below store tokens in the keyring that scripts/test provides, shared with the tests
// running at the same time: each uses hosts of its own, and only this one github_token.
TEST_F(AppConfigTest, OlderForgeSettingsBecomeForgeHostsOnceAndStayAsTheyWere) {
    write_file(file, std::string(kRequired) + R"(gitlab_hosts = ["  GitLab.Example.COM ", "   "]
github_token = "ghp_1"

[gitlab_tokens]
"gitlab.example.com" = "glpat_1"
)");
    auto c = app_config_load();
    ASSERT_TRUE(c) << c.error().display();
    ASSERT_EQ(c->forge_hosts.size(), 2u);
    EXPECT_EQ(c->forge_hosts[0].host, "gitlab.example.com");
    EXPECT_EQ(c->forge_hosts[0].kind, ForgeHostKind::GitLab);
    EXPECT_EQ(c->forge_hosts[0].token, "glpat_1");
    EXPECT_EQ(c->forge_hosts[1].host, "github.com");
    EXPECT_EQ(c->forge_hosts[1].kind, ForgeHostKind::GitHub);
    EXPECT_EQ(c->forge_hosts[1].token, "ghp_1");
    EXPECT_EQ(c->gitlab_hosts, (std::vector<std::string>{"  GitLab.Example.COM ", "   "}));
    EXPECT_EQ(c->gitlab_tokens.at("gitlab.example.com"), "glpat_1");
    EXPECT_EQ(c->github_token, "ghp_1");

    // The migration was saved: the hosts are in the file, the tokens only in the vault.
    const std::string text = read_file(file);
    EXPECT_NE(text.find("[[forge_hosts]]"), std::string::npos);
    EXPECT_EQ(text.find("glpat_1"), std::string::npos);
    EXPECT_EQ(text.find("ghp_1"), std::string::npos);
    auto again = app_config_load();
    ASSERT_TRUE(again);
    EXPECT_EQ(codec::encode(*again), codec::encode(*c));
}

TEST_F(AppConfigTest, GitlabTokenFoundUnderAKeyThatDiffersInAsciiCaseAndSpaces) {
    AppConfig c;
    c.gitlab_hosts = {"Git.Corp"};
    c.gitlab_tokens = {{" GIT.corp ", "t1"}, {"zzz", "t2"}};
    ASSERT_TRUE(app_config_migrate_forge_hosts(c));
    ASSERT_EQ(c.forge_hosts.size(), 1u);
    EXPECT_EQ(c.forge_hosts[0].token, "t1");

    AppConfig none;
    none.gitlab_hosts = {"other"};
    app_config_migrate_forge_hosts(none);
    EXPECT_FALSE(none.forge_hosts[0].token);
}

TEST_F(AppConfigTest, NoMigrationWhenForgeHostsAreConfigured) {
    AppConfig c;
    c.gitlab_hosts = {"a"};
    c.github_token = "t";
    c.forge_hosts = {{"b", ForgeHostKind::Gitea, std::nullopt}};
    EXPECT_FALSE(app_config_migrate_forge_hosts(c));
    EXPECT_EQ(c.forge_hosts.size(), 1u);
}

TEST_F(AppConfigTest, ThemesTableFillsItsDefaultsAndAnAbsentOneStaysAbsent) {
    auto partial = app_config_decode(std::string(kRequired) + "[themes]\nfont_scale = 120\n");
    ASSERT_TRUE(partial) << partial.error().display();
    ASSERT_TRUE(partial->themes);
    EXPECT_EQ(
        json::to_text(codec::encode(*partial->themes)),
        R"({"theme":"dark","density":"cozy","font_scale":120,"reduced_motion":"auto","dyslexia_font":false,)"
        R"("color_blind_palette":"off","layout_preset":"default","locale":"en","timezone":"","custom_shortcuts":{}})");
    auto empty = app_config_decode(std::string(kRequired) + "[themes]\n");
    ASSERT_TRUE(empty && empty->themes);
    EXPECT_EQ(empty->themes->font_scale, 100u);

    auto none = app_config_decode(kRequired);
    ASSERT_TRUE(none);
    EXPECT_TRUE(codec::encode(*none)["themes"].is_null());
    EXPECT_EQ(app_config_decode(std::string(kRequired) + "[themes]\nreduced_motion = true\n")
                  .error()
                  .display()
                  .rfind("toml parse error: ", 0),
              0u);
}

TEST_F(AppConfigTest, TheJsonFormHasAllFifteenKeysInOrder) {
    AppConfig c;
    c.forge_hosts = {{"h", ForgeHostKind::Custom, std::nullopt}};
    c.gitlab_tokens = {{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(
        json::to_text(codec::encode(c)),
        R"({"roots":[],"extra_paths":[],"max_depth":6,"refresh_interval_secs":60,"auto_fetch":false,)"
        R"("auto_fetch_interval_secs":0,"theme":"dark","gitlab_hosts":[],"gitlab_tokens":{"a":"1","b":"2"},)"
        R"("github_token":null,"first_run_dismissed":false,"forge_hosts":[{"host":"h","kind":"custom","token":null}],)"
        R"("themes":null,"telemetry_enabled":true,"telemetry_installation_id":null})");
}

TEST_F(AppConfigTest, AFullFileRoundTripsByteForByte) {
    const std::string text = R"(roots = [
    "/a",
    "/b c",
]
extra_paths = ["/x"]
max_depth = 4
refresh_interval_secs = 15
auto_fetch = true
auto_fetch_interval_secs = 300
theme = "light"
gitlab_hosts = ["git.corp"]
first_run_dismissed = true
telemetry_enabled = false
telemetry_installation_id = "0d6c3a5e-7b8f-4c1d-9e2f-3a4b5c6d7e8f"

[[forge_hosts]]
host = "git.corp"
kind = "gitlab"

[[forge_hosts]]
host = "code.example:8443"
kind = "gitea"

[themes]
theme = "nord"
density = "compact"
font_scale = 110
reduced_motion = "reduce"
dyslexia_font = true
color_blind_palette = "deut"
layout_preset = "focus"
locale = "de"
timezone = "Europe/Berlin"

[themes.custom_shortcuts]
"ctrl+k" = "palette"
fetch = "f"
)";
    write_file(file, text);
    auto c = app_config_load();
    ASSERT_TRUE(c) << c.error().display();
    ASSERT_TRUE(app_config_save(*c));
    EXPECT_EQ(read_file(file), text);
    EXPECT_EQ(app_config_encode(*c).value(), text);
}

TEST_F(AppConfigTest, DefaultThemesWriteAllTenKeysAndReadBackTheSame) {
    AppConfig c;
    c.themes = ThemesConfig{};
    auto text = app_config_encode(c).value();
    EXPECT_NE(text.find("[themes]\ntheme = \"dark\"\ndensity = \"cozy\"\nfont_scale = 100\nreduced_motion = \"auto\"\n"
                        "dyslexia_font = false\ncolor_blind_palette = \"off\"\nlayout_preset = \"default\"\n"
                        "locale = \"en\"\ntimezone = \"\"\n\n[themes.custom_shortcuts]\n"),
              std::string::npos)
        << text;
    auto back = app_config_decode(text);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(codec::encode(*back), codec::encode(c));
}

TEST_F(AppConfigTest, ForgeHostKindsReadInEveryTomlForm) {
    struct Case {
        std::string kind;
        std::string expect; // the kind's name, or the start of the error
    };
    for (const auto& [kind, expect] : std::vector<Case>{
             {"\"gitea\"", "gitea"},
             {"{ bitbucket = {} }", "bitbucket"},
             {"\"Gitea\"",
              "toml parse error: unknown variant `Gitea`, expected one of `gitlab`, `github`, `gitea`, `bitbucket`, "
              "`custom`"},
             {"{}", "toml parse error: wanted exactly 1 element, found 0 elements"},
             {"{ gitea = {}, custom = {} }", "toml parse error: wanted exactly 1 element, more than 1 element"},
             {"{ gitea = 1 }", "toml parse error: expected table, found integer"},
             {"{ gitea = \"x\" }", "toml parse error: expected table, found string"},
             {"{ gitea = { x = 1 } }", "toml parse error: expected empty table"},
             {"{ gitea = [] }", "gitea"},
             {"{ gitea = [1] }", "toml parse error: expected table, found array"},
             {"3", "toml parse error: wanted string or table"},
             {"true", "toml parse error: wanted string or table"},
             {"[\"gitea\"]", "toml parse error: wanted string or table"},
         }) {
        auto c = app_config_decode(std::string(kRequired) + "forge_hosts = [{ host = \"h\", kind = " + kind + " }]\n");
        std::string got = c ? json::to_text(codec::encode(c->forge_hosts[0].kind)) : c.error().display();
        if (c) got = got.substr(1, got.size() - 2);
        EXPECT_EQ(got.rfind(expect, 0), 0u) << kind << " -> " << got;
    }
}

TEST_F(AppConfigTest, HeaderTablesReadTheFirstEntryWritten) {
    auto c = app_config_decode(std::string(kRequired) +
                               "[[forge_hosts]]\nhost = \"h\"\n[forge_hosts.kind]\ngithub = {}\ncustom = {}\n");
    ASSERT_TRUE(c) << c.error().display();
    EXPECT_EQ(c->forge_hosts[0].kind, ForgeHostKind::GitHub);
    auto empty = app_config_decode(std::string(kRequired) + "[[forge_hosts]]\nhost = \"h\"\n[forge_hosts.kind]\n");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().display(),
              "toml parse error: expected table with exactly 1 entry, found empty table at line 9 column 1");
}

TEST_F(AppConfigTest, ForgeHostsMayBeGivenByPosition) {
    auto c = app_config_decode(std::string(kRequired) +
                               R"(forge_hosts = [["a", "gitea"], ["b", { custom = {} }, "tok", "ignored"]])");
    ASSERT_TRUE(c) << c.error().display();
    EXPECT_EQ(c->forge_hosts[0].host, "a");
    EXPECT_EQ(c->forge_hosts[0].kind, ForgeHostKind::Gitea);
    EXPECT_FALSE(c->forge_hosts[0].token);
    EXPECT_EQ(c->forge_hosts[1].kind, ForgeHostKind::Custom);
    EXPECT_EQ(c->forge_hosts[1].token, "tok");
    auto short_one = app_config_decode(std::string(kRequired) + R"(forge_hosts = [["a"]])");
    ASSERT_FALSE(short_one);
    EXPECT_NE(short_one.error().display().find("invalid length 1, expected struct ForgeHost with 3 elements"),
              std::string::npos)
        << short_one.error().display();
}

TEST_F(AppConfigTest, UnknownKeysAndTablesAreIgnoredAndGoneAfterASave) {
    write_file(file, std::string(kRequired) + "future = 1\n[newer_section]\nx = { y = 2 }\n");
    auto c = app_config_load();
    ASSERT_TRUE(c) << c.error().display();
    EXPECT_EQ(read_file(file).find("future"), std::string::npos);
}

TEST_F(AppConfigTest, ADamagedFileIsKeptBesideTheOneASaveWrites) {
    write_file(file, "roots = [ oops");
    auto c = app_config_load();
    ASSERT_FALSE(c);
    EXPECT_EQ(read_file(file), "roots = [ oops");
    ASSERT_TRUE(app_config_save(app_config_new()));
    EXPECT_EQ(read_file(fs::path(file.string() + ".unreadable")), "roots = [ oops");
    EXPECT_TRUE(app_config_load());
}

TEST_F(AppConfigTest, AKeptDamagedCopyIsPrivateAndLosesATokenOnceTheVaultHoldsIt) {
    const std::string damaged = "github_token = \"tok-kept-copy\"\nroots = [ oops\n";
    write_file(file, damaged);
    ASSERT_FALSE(app_config_load());
    ASSERT_TRUE(app_config_save(app_config_new()));
    const fs::path kept(file.string() + ".unreadable");
    EXPECT_EQ(read_file(kept), damaged);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    auto c = app_config_load().value();
    c.github_token = "tok-kept-copy";
    ASSERT_TRUE(app_config_save(c));
    EXPECT_EQ(read_file(kept), "github_token = \"\"\nroots = [ oops\n");
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AppConfigTest, TokensLiveInTheVaultAndComeBackOnlyWhileTheRecordHoldsThem) {
    auto c = app_config_load().value();
    c.forge_hosts = {{"git.corp", ForgeHostKind::GitLab, "secret-a"},
                     {"git.corp", ForgeHostKind::GitLab, "secret-b"},
                     {"code.example", ForgeHostKind::Gitea, ""},
                     {"plain", ForgeHostKind::Custom, std::nullopt}};
    c.gitlab_tokens = {{"Old Host", "secret-c"}};
    ASSERT_TRUE(app_config_save(c));
    const std::string text = read_file(file);
    for (const char* key : {"token", "gitlab_tokens"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    for (const auto& where : {text, read_file(file.parent_path() / "config-vault.json")})
        for (const char* secret : {"secret-a", "secret-b", "secret-c"})
            EXPECT_EQ(where.find(secret), std::string::npos) << secret;
    auto in_keyring = git::git_credential_fill("orv-forge://gitlab/git.corp/config", "orvane-forge");
    ASSERT_TRUE(in_keyring && *in_keyring);
    EXPECT_EQ((*in_keyring)->password, "secret-a");

    auto loaded = app_config_load();
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(codec::encode(*loaded), codec::encode(c));

    loaded->forge_hosts[0].token.reset();
    loaded->gitlab_tokens.clear();
    ASSERT_TRUE(app_config_save(*loaded));
    auto after = app_config_load().value();
    EXPECT_FALSE(after.forge_hosts[0].token);
    EXPECT_EQ(after.forge_hosts[1].token, "secret-b");
    EXPECT_EQ(after.forge_hosts[2].token, "");
    EXPECT_TRUE(after.gitlab_tokens.empty());
    // A dropped token leaves the keyring.
    EXPECT_EQ(*git::git_credential_fill("orv-forge://gitlab/git.corp/config", "orvane-forge"), std::nullopt);
    EXPECT_EQ(*git::git_credential_fill("orv-forge://gitlab/Old%20Host/config-gitlab-tokens", "orvane-forge"),
              std::nullopt);
}

TEST_F(AppConfigTest, WithATokenConfiguredChangesStickAndTheIdentifierStays) {
    // An older file: the token in the clear, no installation identifier yet.
    write_file(file, std::string(kRequired) +
                         "[[forge_hosts]]\nhost = \"sticky.example\"\nkind = \"gitea\"\ntoken = \"tok-sticky\"\n");
    auto first = app_config_load();
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_EQ(first->forge_hosts[0].token, "tok-sticky");
    EXPECT_EQ(read_file(file).find("tok-sticky"), std::string::npos) << "the token moved into the keyring";
    const auto id = first->telemetry_installation_id;
    ASSERT_TRUE(id);
    EXPECT_EQ(app_config_load()->telemetry_installation_id, id);

    auto dismissed = app_config_dismiss_first_run();
    ASSERT_TRUE(dismissed) << dismissed.error().display();
    auto again = app_config_load();
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_TRUE(again->first_run_dismissed);
    EXPECT_EQ(again->telemetry_installation_id, id);
    EXPECT_EQ(again->forge_hosts[0].token, "tok-sticky");
}

TEST_F(AppConfigTest, ATokenTheVaultRefusesFailsOnlyItselfAndIsNamedButNeverShown) {
    auto c = app_config_load().value();
    c.forge_hosts = {{"kept.example", ForgeHostKind::GitLab, "tok-1"}};
    ASSERT_TRUE(app_config_save(c));

    std::string logs;
    {
        orv::test::FailingHelper failing;
        c.theme = "changed";
        c.forge_hosts[0].token = "tok-2";
        c.forge_hosts.push_back({"new.example", ForgeHostKind::Gitea, "tok-3"});
        c.gitlab_tokens = {{"old.example", "tok-4"}};
        ::testing::internal::CaptureStderr();
        auto r = app_config_save(c);
        logs = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), AppError::Kind::Other);
        EXPECT_EQ(r.error().display(),
                  "The settings were saved, but the credential vault did not store the tokens of forge host "
                  "'kept.example' (gitlab), forge host 'new.example' (gitea), gitlab_tokens 'old.example': The "
                  "encrypted credential backend could not save this secret. " +
                      std::string(git::kCredentialHint));
    }
    EXPECT_NE(logs.find("new.example"), std::string::npos) << logs;
    const std::string text = read_file(file);
    EXPECT_NE(text.find("theme = \"changed\""), std::string::npos) << text;
    for (const auto& where : {text, read_file(file.parent_path() / "config-vault.json"), logs})
        EXPECT_EQ(where.find("tok-"), std::string::npos) << where;

    // Each refused token stays as it was: the one the keyring held, or none.
    auto loaded = app_config_load();
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(loaded->theme, "changed");
    EXPECT_EQ(loaded->forge_hosts[0].token, "tok-1");
    EXPECT_EQ(loaded->forge_hosts[1].token, std::nullopt);
    EXPECT_TRUE(loaded->gitlab_tokens.empty());
}

TEST_F(AppConfigTest, AnOlderFilesClearTokenStaysUntilTheVaultTakesIt) {
    write_file(file, std::string(kRequired) + "gitlab_hosts = [\"clear.example\"]\n"
                                              "[gitlab_tokens]\n\"clear.example\" = \"tok-clear\"\n");
    std::optional<std::string> id;
    {
        orv::test::FailingHelper failing;
        for (int load = 0; load < 2; ++load) {
            auto c = app_config_load();
            ASSERT_TRUE(c) << c.error().display();
            EXPECT_EQ(c->forge_hosts.at(0).token, "tok-clear");
            EXPECT_EQ(c->gitlab_tokens.at("clear.example"), "tok-clear");
            if (load == 0) id = c->telemetry_installation_id;
            EXPECT_EQ(c->telemetry_installation_id, id) << "the completed file was saved";
        }
        const std::string text = read_file(file);
        EXPECT_NE(text.find("[[forge_hosts]]"), std::string::npos) << text;
        EXPECT_NE(text.find("tok-clear"), std::string::npos) << "not lost while the vault refuses it";
    }
    auto moved = app_config_load();
    ASSERT_TRUE(moved) << moved.error().display();
    EXPECT_EQ(moved->forge_hosts.at(0).token, "tok-clear");
    EXPECT_EQ(moved->telemetry_installation_id, id);
    EXPECT_EQ(read_file(file).find("tok-clear"), std::string::npos);
}

// Processes that change the configuration at once, each loading, changing and saving it, keep
// one another's changes, and none of the changes fails.
TEST_F(AppConfigTest, ChangesOfSeveralProcessesAtOnceAreAllKept) {
    ASSERT_TRUE(app_config_load());
    constexpr int kProcs = 5, kEach = 10;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcs; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < kEach; ++i) {
                auto r = app_config_update([&](AppConfig& c) -> Result<bool> {
                    c.roots.push_back("/p" + std::to_string(p) + "-" + std::to_string(i));
                    return true;
                });
                if (!r) ++failed;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto c = app_config_load();
    ASSERT_TRUE(c) << c.error().display();
    EXPECT_EQ(std::set<std::string>(c->roots.begin(), c->roots.end()).size(), std::size_t{kProcs * kEach});
}

} // namespace
} // namespace orv::config
