#include "shell/updater_install.hpp"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <mutex>

#include "context/app_context.hpp"
#include "core/codec.hpp"
#include "core/folders.hpp"
#include "core/http.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "shell/updater_signature.hpp"

ORV_LOG_TARGET("orvane_lib::shell::updater")

namespace orv::shell {
namespace {

namespace fs = std::filesystem;

// One `updater://progress` event; the length of the whole is not known ahead here.
struct DownloadProgress {
    std::uint64_t chunk_length = 0;
    std::optional<std::uint64_t> content_length;
};
ORV_RECORD(DownloadProgress, field("chunkLength", &DownloadProgress::chunk_length),
           field("contentLength", &DownloadProgress::content_length))

struct RememberedRelease {
    std::mutex mu;
    std::optional<Json> release;
};

RememberedRelease& remembered(const AppHandle& app) {
    static std::mutex create;
    std::lock_guard lock(create);
    auto s = app.state<RememberedRelease>();
    if (!s) {
        s = std::make_shared<RememberedRelease>();
        app.manage(s);
    }
    return *s;
}

std::optional<std::string> text_field(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? std::optional(it->get<std::string>()) : std::nullopt;
}

} // namespace

std::string update_platform() {
    utsname u{};
    return "linux-" + (uname(&u) == 0 ? std::string(u.machine) : std::string("x86_64"));
}

Result<ReleaseArtifact> release_artifact(const Json& release, std::string_view platform) {
    if (!release.is_object()) return fail(AppError::other("the release document is not an object"));
    const Json* artifact = &release;
    if (auto p = release.find("platforms"); p != release.end()) {
        auto it = p->is_object() ? p->find(std::string(platform)) : p->end();
        if (it == p->end()) return fail(AppError::other("the release has nothing for " + std::string(platform)));
        artifact = &*it;
    }
    auto url = text_field(*artifact, "url");
    auto signature = text_field(*artifact, "signature");
    if (!url || url->empty()) return fail(AppError::other("the release has no download address"));
    if (!signature || signature->empty()) return fail(AppError::other("the release is not signed"));
    return ReleaseArtifact{*url, *signature};
}

void remember_release(const AppHandle& app, Json release) {
    auto& r = remembered(app);
    std::lock_guard lock(r.mu);
    r.release = std::move(release);
}

std::optional<Json> remembered_release(const AppHandle& app) {
    auto& r = remembered(app);
    std::lock_guard lock(r.mu);
    return r.release;
}

Result<std::string> download_verified(const ReleaseArtifact& artifact, std::string_view pubkey,
                                      const std::function<void(std::size_t)>& on_chunk) {
    // The key is checked first: without a usable key nothing is worth downloading.
    auto key = parse_minisign_public_key(pubkey);
    if (!key) return fail(AppError::other("the update key is unusable: " + key.error().payload()));
    if (!artifact.url.starts_with("https://") && !artifact.url.starts_with("http://"))
        return fail(AppError::other("the update address is not an http(s) address"));

    auto client = ORV_TRY(http::shared_http_client());
    std::string bytes;
    http::Request req{"GET", artifact.url, {}, {}, std::chrono::milliseconds(0)};
    auto res = client.stream(req, [&](std::string_view chunk) {
        bytes.append(chunk);
        if (on_chunk) on_chunk(chunk.size());
        return true;
    });
    if (!res) return fail(AppError::other("the update could not be downloaded: " + res.error().display()));
    if (!res->ok())
        return fail(AppError::other("the update could not be downloaded: the server answered " +
                                    std::to_string(res->status)));
    if (auto ok = verify_minisign(bytes, artifact.signature, *key); !ok)
        return fail(AppError::other("the update's signature is not valid: " + ok.error().payload()));
    return bytes;
}

Result<void> install_program_file(std::string_view bytes, const fs::path& target) {
    // The new program keeps the old one's permissions; where there was none it is made executable.
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
    if (auto written = write_file_atomic(target, bytes, mode); !written)
        return fail(AppError::other("the program file could not be replaced: " + written.error().payload()));
    return {};
}

Result<void> download_and_install(const AppHandle& app) {
    auto release = remembered_release(app);
    if (!release) return fail(AppError::other("no update is pending: check for one first"));
    auto artifact = ORV_TRY(release_artifact(*release, update_platform()));
    auto bytes = ORV_TRY(download_verified(artifact, app.context().updater.pubkey, [&](std::size_t n) {
        app.emit("updater://progress", codec::encode(DownloadProgress{n, std::nullopt}));
    }));
    auto program = folders::program_path();
    if (!program) return fail(AppError::other("the program file could not be found: " + program.error().payload()));
    const fs::path exe = *program;
    ORV_TRY(install_program_file(bytes, exe));
    lg().info("update installed over {}", exe.string());
    return {};
}

} // namespace orv::shell
