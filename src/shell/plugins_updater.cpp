// plugin:updater|check over the configured endpoints.
#include <sys/utsname.h>

#include <cstdlib>
#include <sstream>

#include "context/app_context.hpp"
#include "core/http.hpp"
#include "core/log.hpp"
#include "shell/plugins_internal.hpp"
#include "shell/updater_check.hpp"
#include "shell/updater_install.hpp"

ORV_LOG_TARGET("orvane_lib::shell::updater")

namespace orv::shell {
namespace {

std::string running_arch() {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : std::string("x86_64");
}

void replace_all(std::string& s, std::string_view what, std::string_view with) {
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

std::optional<std::string> text_field(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? std::optional(it->get<std::string>()) : std::nullopt;
}

// A release document: either one release for the asking platform ({version, url, signature,
// notes, pub_date}) or one per platform under "platforms" keyed "<target>-<arch>".
Result<std::optional<UpdateInfo>> read_release(const Json& doc, std::string_view current, const std::string& platform,
                                               bool allow_downgrades) {
    if (!doc.is_object()) return fail(AppError::other("the release document is not an object"));
    auto version_text = text_field(doc, "version");
    if (!version_text) return fail(AppError::other("the release document has no version"));
    std::string_view v = *version_text;
    if (v.starts_with('v')) v.remove_prefix(1);
    auto remote = context::parse_semver(v);
    auto local = context::parse_semver(current);
    if (!remote || !local) return fail(AppError::other("the release version " + *version_text + " is not a version"));

    const Json* artifact = &doc;
    if (auto p = doc.find("platforms"); p != doc.end()) {
        auto it = p->is_object() ? p->find(platform) : p->end();
        if (it == p->end()) return fail(AppError::other("the release has nothing for " + platform));
        artifact = &*it;
    }
    if (!text_field(*artifact, "url") || !text_field(*artifact, "signature"))
        return fail(AppError::other("the release for " + platform + " lacks its url or signature"));

    const int order = context::compare_semver(*remote, *local);
    if (allow_downgrades ? order == 0 : order <= 0) return std::optional<UpdateInfo>{};
    return std::optional<UpdateInfo>(
        UpdateInfo{std::string(current), std::string(v), text_field(doc, "pub_date"), text_field(doc, "notes"), doc});
}

} // namespace

std::string update_endpoint_url(std::string_view endpoint, std::string_view target, std::string_view arch,
                                std::string_view current_version) {
    std::string url(endpoint);
    replace_all(url, "{{target}}", target);
    replace_all(url, "{{arch}}", arch);
    replace_all(url, "{{current_version}}", current_version);
    return url;
}

Result<std::optional<UpdateInfo>> check_for_update(const std::vector<std::string>& endpoints,
                                                   std::string_view current_version,
                                                   const UpdateCheckOptions& options) {
    const std::string arch = options.arch.empty() ? running_arch() : options.arch;
    const std::string platform = options.target + "-" + arch;
    auto client = ORV_TRY(http::shared_http_client());
    client.set_timeout(options.timeout);
    for (const auto& endpoint : endpoints) {
        const std::string url = update_endpoint_url(endpoint, options.target, arch, current_version);
        auto res = client.get(url, {{"Accept", "application/json"}});
        if (!res) {
            lg().info("update endpoint {} not reached: {}", url, res.error().display());
            continue;
        }
        // The update service says "nothing newer" without a document.
        if (res->status == 204) return std::optional<UpdateInfo>{};
        if (!res->ok()) {
            lg().info("update endpoint {} answered {}", url, res->status);
            continue;
        }
        auto doc = res->json();
        if (!doc) {
            lg().warn("update endpoint {} sent no JSON: {}", url, doc.error().display());
            continue;
        }
        auto release = read_release(*doc, current_version, platform, options.allow_downgrades);
        if (!release) {
            lg().warn("update endpoint {}: {}", url, release.error().display());
            continue;
        }
        return release;
    }
    lg().warn("no update endpoint answered; no update is offered");
    return std::optional<UpdateInfo>{};
}

// ORV_UPDATER_ENDPOINTS, when set, replaces the configured endpoints (blank-separated; empty:
// none), so that tests and trial runs never ask the real update service.
std::vector<std::string> update_endpoints() {
    const char* override_list = std::getenv("ORV_UPDATER_ENDPOINTS");
    if (!override_list) return context::app_context().updater.endpoints;
    std::vector<std::string> out;
    std::istringstream in(override_list);
    for (std::string url; in >> url;)
        out.push_back(url);
    return out;
}

namespace plugins {
namespace {

Result<Json> updater_check(Call& c) {
    UpdateCheckOptions options;
    if (auto ms = ORV_TRY(c.args.get<std::optional<std::uint64_t>>("timeout")))
        options.timeout = std::chrono::milliseconds(*ms);
    options.allow_downgrades = ORV_TRY(c.args.get<std::optional<bool>>("allowDowngrades")).value_or(false);
    if (auto target = ORV_TRY(c.args.get<std::optional<std::string>>("target"))) options.target = *target;
    const auto& ctx = context::app_context();
    auto update = ORV_TRY(check_for_update(update_endpoints(), ctx.config.version, options));
    if (update) remember_release(c.app, update->raw_json);
    return update ? codec::encode(*update) : Json(nullptr);
}

Result<Json> updater_download_and_install(Call& c) {
    ORV_TRY(download_and_install(c.app));
    return Json(nullptr);
}

constexpr Entry kEntries[] = {
    {"plugin:updater|check", blocking<updater_check>},
    {"plugin:updater|download_and_install", blocking<updater_download_and_install>},
};

} // namespace

std::span<const Entry> updater_entries() { return kEntries; }

} // namespace plugins
} // namespace orv::shell
