#include "git/credential_vault.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "git/vault_lock.hpp"
#include "security/policy.hpp"
#include "support/credential_helper.hpp"
#include "support/git_repo.hpp"

namespace orv::git {
namespace {

const std::string kHint(kCredentialHint);

// Global git configuration of the temporary home.
void global_config(const test::TempHome& home, const std::string& text) {
    test::write_file(home.path() / "home" / ".gitconfig", text);
}

std::string launch_text(const CredentialHelper& h) {
    if (auto* g = std::get_if<CredentialHelper::Git>(&h.launch)) return "git " + g->subcommand;
    if (auto* p = std::get_if<CredentialHelper::Program>(&h.launch)) return "path " + p->path.string();
    return "command";
}

TEST(CredentialHelperClassify, AcceptsOnlyTheEncryptedStoreOfThisSystem) {
    struct Case {
        const char* text;
        const char* label;  // accepted: the helper's label; refused: the reason
        const char* launch; // accepted only
    };
    const Case accepted[] = {
        {"libsecret", "libsecret", "git credential-libsecret"},
        {"  'libsecret'  ", "libsecret", "git credential-libsecret"},
        {"\"LibSecret\"", "LibSecret", "git credential-libsecret"},
        {"git-credential-libsecret", "git-credential-libsecret", "git credential-libsecret"},
        {"/usr/lib/git-core/git-credential-libsecret", "/usr/lib/git-core/git-credential-libsecret",
         "path /usr/lib/git-core/git-credential-libsecret"},
    };
    for (const auto& c : accepted) {
        auto h = git_credential_helper_classify(c.text);
        ASSERT_TRUE(h) << c.text << ": " << h.error();
        EXPECT_EQ(h->label, c.label) << c.text;
        EXPECT_EQ(launch_text(*h), c.launch) << c.text;
    }
    const Case refused[] = {
        {"store", "plain-text store", nullptr},
        {"git-credential-store", "plain-text store", nullptr},
        {"STORE", "plain-text store", nullptr},
        {"store --file /tmp/creds", "plain-text store", nullptr},
        {"cache", "memory cache", nullptr},
        {"cache --timeout 300", "memory cache", nullptr},
        {"!gh auth git-credential", "shell command", nullptr},
        {"!libsecret", "shell command", nullptr},
        {"libsecret --extra", "helper with arguments", nullptr},
        {"/opt/my tools/git-credential-libsecret", "helper with arguments", nullptr},
        {"manager", "not an encrypted credential store", nullptr},
        {"manager-core", "not an encrypted credential store", nullptr},
        {"wincred", "not an encrypted credential store", nullptr},
        {"osxkeychain", "not an encrypted credential store", nullptr},
        {"git-credential-", "not an encrypted credential store", nullptr},
        {"", "no credential backend named", nullptr},
        {" '' ", "no credential backend named", nullptr},
    };
    for (const auto& c : refused) {
        auto h = git_credential_helper_classify(c.text);
        ASSERT_FALSE(h) << c.text;
        EXPECT_EQ(h.error(), c.label) << c.text;
    }
}

TEST(CredentialInput, WritesTheHelperRequest) {
    struct Case {
        const char* url;
        const char* user;
        std::optional<std::string> secret;
        const char* request;
    };
    const Case cases[] = {
        {"https://Forge.Example:443/a/b", "u", std::nullopt,
         "protocol=https\nhost=forge.example\npath=a/b\nusername=u\n\n"},
        {"HTTPS://h.example:8443/", "", std::nullopt, "protocol=https\nhost=h.example:8443\nusername=\n\n"},
        {"http://h.example", "u", std::string("pw"), "protocol=http\nhost=h.example\nusername=u\npassword=pw\n\n"},
        {"orv-sec://vault/my secret/x?q#f", "orvane", std::nullopt,
         "protocol=orv-sec\nhost=vault\npath=my%20secret/x\nusername=orvane\n\n"},
        {"https://user@[::1]:8443//deep", "u", std::nullopt,
         "protocol=https\nhost=[::1]:8443\npath=deep\nusername=u\n\n"},
    };
    for (const auto& c : cases) {
        auto req = git_credential_input(c.url, c.user, c.secret);
        ASSERT_TRUE(req) << c.url << ": " << req.error().display();
        EXPECT_EQ(*req, c.request) << c.url;
    }

    struct Bad {
        const char* url;
        const char* user;
        std::optional<std::string> secret;
        const char* error;
    };
    const Bad bad[] = {
        {"https://h", "a\nb", std::nullopt, "invalid argument: credential fields cannot contain line breaks"},
        {"https://h", "a", std::string("p\rw"), "invalid argument: credential fields cannot contain line breaks"},
        {"forge.example/x", "a", std::nullopt,
         "invalid argument: credential URL is invalid: relative URL without a base"},
        {"https://h\n/x", "a", std::nullopt,
         "invalid argument: credential URL is invalid: URL contains a tab or line break"},
        {"https://h:99999", "a", std::nullopt, "invalid argument: credential URL is invalid: invalid port number"},
        {"file:///tmp/x", "a", std::nullopt, "invalid argument: credential URL must include a host"},
    };
    for (const auto& b : bad) {
        auto req = git_credential_input(b.url, b.user, b.secret);
        ASSERT_FALSE(req) << b.url;
        EXPECT_EQ(req.error().display(), b.error) << b.url;
    }
}

TEST(CredentialHelperInspect, LibsecretIsTheBuildBesideTheProgramAndRefusedValuesFallBackToIt) {
    test::TempHome home;
    test::TestRepo repo;
    const std::string shipped = test::shipped_credential_helper().string();

    // Not configured, named in any accepted way, or only refused values configured: the
    // program's own build, named by its path for git as well.
    for (const char* value : {"", "libsecret", "'git-credential-libsecret'", "LIBSECRET", "store"}) {
        repo.try_git({"config", "--unset-all", "credential.helper"});
        if (*value) repo.git({"config", "credential.helper", value});
        auto h = git_credential_helper_inspect("https://forge.example/x", repo.str());
        ASSERT_TRUE(h) << value << ": " << h.error().display();
        EXPECT_EQ(launch_text(*h), "path " + shipped) << value;
        EXPECT_EQ(git_credential_helper_config_value(*h), shipped) << value;
    }
    EXPECT_EQ(git_credential_helper_inspect("https://forge.example/x", repo.str())->label, "libsecret");

    // A helper given by path is taken as written, also where the URL-specific value outranks.
    test::FailingHelper other;
    const std::string path = other.path().string();
    repo.git({"config", "credential.https://other.example.helper", path});
    auto by_path = git_credential_helper_inspect("https://other.example/x", repo.str());
    ASSERT_TRUE(by_path) << by_path.error().display();
    EXPECT_EQ(by_path->label, path);
    EXPECT_EQ(launch_text(*by_path), "path " + path);
    EXPECT_EQ(git_credential_helper_config_value(*by_path), path);
}

TEST(CredentialHelperInspect, FailuresNameTheBackendAndEndWithTheRemedy) {
    test::TempHome home;
    test::TestRepo repo;

    repo.git({"config", "credential.helper", "/nonexistent/git-credential-libsecret"});
    auto missing = git_credential_helper_inspect("https://forge.example/x", repo.str());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), AppError::Kind::Other);
    EXPECT_EQ(missing.error().display(),
              "ORV could not locate the encrypted credential backend '/nonexistent/git-credential-libsecret'. " +
                  kHint);

    // git itself fails: its message is quoted.
    test::write_file(repo.path() / ".git" / "config", "[broken\n");
    auto broken = git_credential_helper_inspect("https://forge.example/x", repo.str());
    ASSERT_FALSE(broken);
    const std::string text = broken.error().display();
    EXPECT_EQ(text.rfind("ORV could not inspect the configured credential backend: fatal: bad config line 1", 0), 0u)
        << text;
    EXPECT_EQ(text.substr(text.size() - kHint.size() - 2), ". " + kHint);
}

TEST(CredentialVault, StoresReadsAndErasesInTheKeyring) {
    test::TempHome home;
    security::policy_set_cache_clear();
    const std::string key = credential_vault_scoped_key("vault-round-trip", std::string("team-a"));

    ASSERT_TRUE(credential_vault_store(key, "orvane", "xoxb-1"));
    auto has = credential_vault_has("vault-round-trip", std::string("team-a"));
    ASSERT_TRUE(has) << has.error().display();
    EXPECT_TRUE(*has);
    auto secret = vault_get_secret("vault-round-trip", std::string("team-a"));
    ASSERT_TRUE(secret) << secret.error().display();
    EXPECT_EQ(*secret, std::optional<std::string>("xoxb-1"));
    EXPECT_TRUE(vault_lock_state().last_activity.has_value());
    // Another scope, or another owner, is another secret.
    EXPECT_EQ(*vault_get_secret("vault-round-trip"), std::nullopt);
    EXPECT_FALSE(*credential_vault_has("vault-round-trip", std::string(" team-a")));
    EXPECT_EQ(*git_credential_fill(key, "orvane-sync"), std::nullopt);

    // Storing again replaces the secret.
    ASSERT_TRUE(credential_vault_store(key, "orvane", "xoxb-2"));
    auto fill = git_credential_fill(key, "orvane");
    ASSERT_TRUE(fill && *fill) << (fill ? "nothing stored" : fill.error().display());
    EXPECT_EQ((*fill)->username, "orvane");
    EXPECT_EQ((*fill)->password, "xoxb-2");

    ASSERT_TRUE(credential_vault_erase(key, "orvane"));
    EXPECT_FALSE(*credential_vault_has("vault-round-trip", std::string("team-a")));
    EXPECT_EQ(*vault_get_secret("vault-round-trip", std::string("team-a")), std::nullopt);
    // Nothing left to erase is still a success.
    EXPECT_TRUE(credential_vault_erase(key, "orvane"));
}

TEST(CredentialVault, HelperFailuresAndRefusals) {
    test::TempHome home;
    security::policy_set_cache_clear();

    auto empty = credential_vault_store("orv-sec://vault/failures", "orvane", "");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().display(), "invalid argument: credential secret is empty");

    {
        test::FailingHelper failing;
        auto store = credential_vault_store("orv-sec://vault/failures", "orvane", "s2");
        ASSERT_FALSE(store);
        EXPECT_EQ(store.error().display(), "The encrypted credential backend could not save this secret. " + kHint);
        auto erase = credential_vault_erase("orv-sec://vault/failures", "orvane");
        ASSERT_FALSE(erase);
        EXPECT_EQ(erase.error().display(), "The encrypted credential backend could not remove this secret. " + kHint);
        // A helper that reports failure on "get" means absent, not an error.
        EXPECT_FALSE(*credential_vault_has("failures"));
        EXPECT_EQ(*vault_get_secret("failures"), std::nullopt);
    }

    // No usable helper is an error, never "absent".
    global_config(home, "[credential]\n\thelper = /nonexistent/git-credential-libsecret\n");
    auto has = credential_vault_has("failures");
    ASSERT_FALSE(has);
    EXPECT_EQ(has.error().display(),
              "ORV could not locate the encrypted credential backend '/nonexistent/git-credential-libsecret'. " +
                  kHint);
}

TEST(CredentialVault, LockedVaultRefusesReadsBeforeAskingTheKeyring) {
    test::TempHome home;
    security::policy_set_cache_clear(); // no policy file: 30 idle minutes
    ASSERT_TRUE(credential_vault_store(credential_vault_scoped_key("vault-locked"), "orvane", "s"));

    vault_lock_now();
    auto locked = vault_get_secret("vault-locked");
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().display(), "vault is locked");

    vault_record_activity(std::chrono::system_clock::now() - std::chrono::minutes(29));
    EXPECT_EQ(*vault_get_secret("vault-locked"), std::optional<std::string>("s"));

    vault_record_activity(std::chrono::system_clock::now() - std::chrono::minutes(30) - std::chrono::seconds(1));
    auto idle = vault_get_secret("vault-locked");
    ASSERT_FALSE(idle);
    EXPECT_EQ(idle.error().display(), "vault is locked");
    EXPECT_TRUE(vault_lock_state().locked);

    vault_record_activity(); // unlock for the tests that follow
}

TEST(CredentialVaultScopedKey, BlankScopesShareTheUnscopedKey) {
    EXPECT_EQ(credential_vault_scoped_key("slack-bot"), "orv-sec://vault/slack-bot");
    EXPECT_EQ(credential_vault_scoped_key("slack-bot", std::string("")), "orv-sec://vault/slack-bot");
    EXPECT_EQ(credential_vault_scoped_key("slack-bot", std::string(" \t ")), "orv-sec://vault/slack-bot");
    EXPECT_EQ(credential_vault_scoped_key("slack-bot", std::string("abc")),
              "orv-sec://vault/slack-bot/ba7816bf8f01cfea414140de");
    EXPECT_EQ(credential_vault_scoped_key("slack-bot", std::string(" abc")),
              "orv-sec://vault/slack-bot/d92b1cb3a32147b86a4db064");
    // A first digest byte below 16 keeps its leading zero.
    EXPECT_EQ(credential_vault_scoped_key("n", std::string("scope-3")), "orv-sec://vault/n/0bb22f19a87d3f7f5c5995d0");
}

} // namespace
} // namespace orv::git
