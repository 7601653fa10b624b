#include "addons/host.hpp"

#include <chrono>

#include "core/folders.hpp"
#include "core/log.hpp"
#include "startup/init.hpp"

ORV_LOG_TARGET("orvane_lib::extensions")

namespace orv::addons {
namespace fs = std::filesystem;
namespace {

Result<void> create_dirs(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) return fail(AppError::io(ec));
    return {};
}

std::string manifest_id(const StoredAddon& a) {
    auto m = a.entry.is_object() ? a.entry.find("manifest") : a.entry.end();
    if (m == a.entry.end() || !m->is_object()) return {};
    auto id = m->find("id");
    return id != m->end() && id->is_string() ? id->get<std::string>() : std::string();
}

fs::path temporary_root() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / ("orv-extensions-empty-" + std::to_string(ns < 0 ? 0 : ns));
}

} // namespace

Result<ExtensionRegistry> ext_startup_recover(const fs::path& root) {
    for (const char* sub : kPackageFolders)
        ORV_TRY(create_dirs(root / "packages" / sub));
    auto doc = ORV_TRY(ext_registry_load(root));
    ExtensionRegistry reg{root, {}};
    for (auto& a : doc.addons) {
        auto id = a.id();
        if (id.empty() || id != manifest_id(a))
            return fail(AppError::other("extension registry contains a mismatched add-on identifier"));
        if (reg.addons.count(id)) return fail(AppError::other("extension registry contains duplicate add-on ID " + id));
        reg.addons.emplace(id, std::move(a));
    }
    return reg;
}

Result<void> ext_registry_persist(const ExtensionRegistry& registry) {
    RegistryDocument doc;
    for (const auto& [id, a] : registry.addons)
        doc.addons.push_back(a);
    return ext_registry_write(registry.root, doc);
}

Result<std::shared_ptr<ExtensionHost>> ext_host_create(const fs::path& root) {
    ORV_TRY(create_dirs(root));
    auto registry = ORV_TRY(ext_startup_recover(root));
    return std::make_shared<ExtensionHost>(root, std::move(registry));
}

Result<std::shared_ptr<ExtensionHost>> ext_host_init() {
    auto base = folders::roaming_app_data();
    if (!base) return fail(AppError::other("operating system configuration directory is unavailable"));
    const fs::path root = *base / "orvane" / "extensions";
    auto host = ext_host_create(root);
    if (host) return host;
    lg().error("extension host initialization failed; starting with an empty recovery registry: {}",
               host.error().display());

    // Whatever a previous run left in the recovery folder goes: it always starts empty.
    const fs::path recovery = root / "extensions-recovery";
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(recovery, ec))) fs::remove_all(recovery, ec);
    host = ext_host_create(recovery);
    if (host) return host;
    lg().error("extension recovery registry failed; starting from a temporary empty host: {}", host.error().display());

    return ext_host_create(temporary_root());
}

} // namespace orv::addons
