#pragma once
// Installing a release the updater check offered: the artifact of this platform is downloaded,
// its minisign signature checked against the configured public key (an unsigned or wrongly
// signed artifact is refused before anything is written), and the program file replaced in one
// rename. The page then restarts the program (plugin:process|restart).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json.hpp"
#include "shell/app_handle.hpp"

namespace orv::shell {

struct ReleaseArtifact {
    std::string url;
    std::string signature;
};

// "linux-<machine>", the key of this platform in a release document's "platforms".
std::string update_platform();

// The artifact for `platform`: the document's own url and signature, or those under
// "platforms"; an artifact without a signature is refused.
Result<ReleaseArtifact> release_artifact(const Json& release, std::string_view platform);

// The release document the last check offered; download_and_install works on it.
void remember_release(const AppHandle& app, Json release);
std::optional<Json> remembered_release(const AppHandle& app);

// Downloads the artifact (http or https only) and checks its signature with `pubkey` (the
// configuration's form: Base64 of the key file). `on_chunk` gets each piece's size. Blocking.
Result<std::string> download_verified(const ReleaseArtifact& artifact, std::string_view pubkey,
                                      const std::function<void(std::size_t)>& on_chunk = {});

// Replaces `target` with `bytes` (same permissions) by renaming a sibling file over it.
Result<void> install_program_file(std::string_view bytes, const std::filesystem::path& target);

// The whole step for the page: the remembered release of this platform, downloaded, checked
// with the configured key, installed over the running program; progress as
// `updater://progress` events ({chunkLength, contentLength}). Blocking.
Result<void> download_and_install(const AppHandle& app);

} // namespace orv::shell
