// Update signatures with a key pair made here, downloads from a local server, and the
// program file replaced only after the signature held.
#include "shell/updater_install.hpp"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <memory>

#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "shell/updater_signature.hpp"
#include "support/fake_http.hpp"
#include "support/temp_dir.hpp"

namespace orv::shell {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::TempHome;
using test::write_file;

// An Ed25519 key pair in the minisign file forms.
struct SigningKey {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey{nullptr, EVP_PKEY_free};
    std::string key_id;

    explicit SigningKey(std::string id = "\x01\x02\x03\x04\x05\x06\x07\x08") : key_id(std::move(id)) {
        EVP_PKEY* raw = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(ctx.get());
        EVP_PKEY_keygen(ctx.get(), &raw);
        pkey.reset(raw);
    }
    std::string sign(std::string_view message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get());
        std::string sig(64, '\0');
        std::size_t len = sig.size();
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        return sig;
    }
    // The public key file's text.
    std::string public_file() const {
        std::string raw(32, '\0');
        std::size_t len = raw.size();
        EVP_PKEY_get_raw_public_key(pkey.get(), reinterpret_cast<unsigned char*>(raw.data()), &len);
        return "untrusted comment: minisign public key\n" + base64::encode("Ed" + key_id + raw) + "\n";
    }
    // A signature file over `data`: prehashed ("ED") or over the data itself ("Ed").
    std::string signature_file(std::string_view data, bool prehashed = true,
                               const std::string& trusted = "timestamp:1 file:orvane") const {
        std::string message(data);
        if (prehashed) {
            unsigned char digest[64];
            unsigned int n = 0;
            EVP_Digest(data.data(), data.size(), digest, &n, EVP_blake2b512(), nullptr);
            message.assign(reinterpret_cast<char*>(digest), n);
        }
        const std::string sig = sign(message);
        return "untrusted comment: signature\n" + base64::encode((prehashed ? "ED" : "Ed") + key_id + sig) +
               "\ntrusted comment: " + trusted + "\n" + base64::encode(sign(sig + trusted)) + "\n";
    }
};

TEST(UpdateSignature, OnlyTheKeysOwnSignatureOverTheseBytesHolds) {
    SigningKey key;
    const std::string data = "the new program";
    auto pub = parse_minisign_public_key(key.public_file());
    ASSERT_TRUE(pub);
    EXPECT_TRUE(verify_minisign(data, key.signature_file(data), *pub));
    EXPECT_TRUE(verify_minisign(data, key.signature_file(data, false), *pub));
    // The configuration and release documents carry both files as Base64 of their text.
    auto pub64 = parse_minisign_public_key(base64::encode(key.public_file()));
    ASSERT_TRUE(pub64);
    EXPECT_TRUE(verify_minisign(data, base64::encode(key.signature_file(data)), *pub64));

    SigningKey other;
    SigningKey same_id_other_key;
    std::string swapped_comment = key.signature_file(data);
    swapped_comment.replace(swapped_comment.find("timestamp:1"), 11, "timestamp:2");
    struct Case {
        const char* what;
        std::string signature;
        const char* error;
    } cases[] = {
        {"other bytes", key.signature_file("the old program"), "the signature does not match the file"},
        {"other key id", SigningKey("\x09\x09\x09\x09\x09\x09\x09\x09").signature_file(data),
         "the signature was made with another key"},
        {"other key, same id", same_id_other_key.signature_file(data), "the signature does not match the file"},
        {"trusted comment changed", swapped_comment, "the trusted comment's signature does not match"},
        {"no signature", "", "the signature is not a minisign signature with its trusted comment"},
        {"not minisign", "untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n",
         "the signature is not a minisign Ed25519 signature"},
    };
    for (const auto& c : cases) {
        auto r = verify_minisign(data, c.signature, *pub);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().payload(), c.error) << c.what;
    }
    EXPECT_FALSE(parse_minisign_public_key("untrusted comment: k\nAAAA\n"));
}

struct UpdateServer {
    test::FakeHttp http;
    std::string body = "#!/bin/sh\necho new\n";
    UpdateServer() {
        http.server().Get("/orvane", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
        http.start();
    }
};

TEST(UpdateDownload, ASignedArtifactIsInstalledAndAnythingElseIsRefusedBeforeWriting) {
    TempHome home;
    UpdateServer server;
    SigningKey key;
    const std::string pubkey = base64::encode(key.public_file());

    TempDir dir;
    const fs::path target = dir / "orvane";
    write_file(target, "old");
    ::chmod(target.c_str(), 0750);

    std::size_t received = 0;
    auto bytes = download_verified({server.http.url("/orvane"), base64::encode(key.signature_file(server.body))},
                                   pubkey, [&](std::size_t n) { received += n; });
    ASSERT_TRUE(bytes) << bytes.error().display();
    EXPECT_EQ(*bytes, server.body);
    EXPECT_EQ(received, server.body.size());
    ASSERT_TRUE(install_program_file(*bytes, target));
    EXPECT_EQ(read_file(target), server.body);
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no leftovers";

    SigningKey stranger;
    auto wrong =
        download_verified({server.http.url("/orvane"), base64::encode(stranger.signature_file(server.body))}, pubkey);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().payload().rfind("the update's signature is not valid: ", 0), 0u);
    auto unusable =
        download_verified({server.http.url("/orvane"), base64::encode(key.signature_file(server.body))}, "");
    ASSERT_FALSE(unusable);
    EXPECT_EQ(unusable.error().payload().rfind("the update key is unusable: ", 0), 0u);
    auto missing = download_verified({server.http.url("/gone"), base64::encode(key.signature_file(""))}, pubkey);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().payload(), "the update could not be downloaded: the server answered 404");
}

TEST(UpdateDownload, TheRunningProgramIsReplacedOnlyWithARelease) {
    TempHome home;
    UpdateServer server;
    AppHandle app;
    const auto exe = fs::read_symlink("/proc/self/exe");
    const auto before = fs::last_write_time(exe);

    auto no_release = download_and_install(app);
    ASSERT_FALSE(no_release);
    EXPECT_EQ(no_release.error().payload(), "no update is pending: check for one first");

    const std::string platform = update_platform();
    remember_release(app, Json{{"version", "9.0.0"}, {"platforms", {{platform, {{"url", server.http.url("/orvane")}}}}}});
    auto unsigned_release = download_and_install(app);
    ASSERT_FALSE(unsigned_release);
    EXPECT_EQ(unsigned_release.error().payload(), "the release is not signed");

    // Signed, but not with the key the program trusts.
    SigningKey stranger;
    remember_release(app, Json{{"version", "9.0.0"},
                               {"platforms",
                                {{platform,
                                  {{"url", server.http.url("/orvane")},
                                   {"signature", base64::encode(stranger.signature_file(server.body))}}}}}});
    auto refused = download_and_install(app);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().payload().rfind("the update's signature is not valid: ", 0), 0u)
        << refused.error().payload();
    EXPECT_EQ(fs::last_write_time(exe), before);

    auto other_platform = release_artifact(Json{{"platforms", {{"windows-x86_64", {{"url", "u"}}}}}}, platform);
    ASSERT_FALSE(other_platform);
    EXPECT_EQ(other_platform.error().payload(), "the release has nothing for " + platform);
}

} // namespace
} // namespace orv::shell
