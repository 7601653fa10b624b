#include "addons/registry_file.hpp"

#include "core/log.hpp"
#include "core/store.hpp"

ORV_LOG_TARGET("orvane_lib::extensions::persistence")

namespace orv::addons {
namespace fs = std::filesystem;
namespace {

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(p, ec));
}

// registry.json → registry.json.invalid; registry.json.next → registry.json.json.invalid.
fs::path quarantine_name(const fs::path& p) {
    fs::path q = p;
    q.replace_extension("json.invalid");
    return q;
}

} // namespace

Json default_lifecycle() {
    Json l = Json::object();
    l["stateSchemaVersion"] = 0;
    l["activeExtensionVersion"] = "";
    l["migrations"] = Json::array();
    return l;
}

std::string StoredAddon::id() const {
    if (!entry.is_object()) return {};
    auto it = entry.find("id");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Result<RegistryDocument> ext_registry_load(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return RegistryDocument{};
    // Under the store lock: a writer in another process is never caught between its renames.
    auto lock = ORV_TRY(store::FileLock::acquire(root / "registry.json"));
    for (const char* name : {"registry.json", "registry.json.next", "registry.json.backup"}) {
        fs::path p = root / name;
        if (!is_file(p)) continue;
        auto text = ORV_TRY(read_text_file(p));
        auto doc = codec::decode_text<RegistryDocument>(text);
        if (doc) return std::move(*doc);
        lg().error("quarantining unreadable extension registry: {} path={}", doc.error().text(), p.string());
        fs::rename(p, quarantine_name(p), ec);
        return RegistryDocument{};
    }
    return RegistryDocument{};
}

Result<void> ext_registry_write(const fs::path& root, const RegistryDocument& doc) {
    const fs::path current = root / "registry.json";
    const fs::path next = root / "registry.json.next";
    const fs::path backup = root / "registry.json.backup";
    // The fixed names of the sequence are one writer's at a time, across processes too.
    auto lock = ORV_TRY(store::FileLock::acquire(current));
    ORV_TRY(write_file_synced(next, json::to_pretty(codec::encode(doc))));
    std::error_code ec;
    if (path_exists(backup) && !fs::remove(backup, ec) && ec) return fail(AppError::io(ec));
    if (path_exists(current)) {
        fs::rename(current, backup, ec);
        if (ec) return fail(AppError::io(ec));
    }
    fs::rename(next, current, ec);
    if (ec) {
        auto err = AppError::io(ec);
        std::error_code ignored;
        if (path_exists(backup) && !path_exists(current)) fs::rename(backup, current, ignored);
        return fail(std::move(err));
    }
    if (path_exists(backup) && !fs::remove(backup, ec) && ec) return fail(AppError::io(ec));
    return {};
}

} // namespace orv::addons
