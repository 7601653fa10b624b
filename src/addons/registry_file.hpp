#pragma once
// The add-on registry file, registry.json in the host's root folder, replaced through
// registry.json.next and registry.json.backup so that a crash at any moment leaves a readable
// registry; an unparsable file is moved aside under its quarantine name. Reads and writes hold
// the store lock registry.json.lock.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::addons {

enum class AddonOrigin : std::uint8_t { BuiltinDiagnostics, ImportedManifest, InstalledPackage };
ORV_ENUM(AddonOrigin, {AddonOrigin::BuiltinDiagnostics, "builtinDiagnostics"},
         {AddonOrigin::ImportedManifest, "importedManifest"}, {AddonOrigin::InstalledPackage, "installedPackage"});

// The lifecycle metadata of an add-on that has none stored yet.
Json default_lifecycle();

// One registered add-on. The entry and the lifecycle are kept as their JSON objects; the
// host reads the few members it needs from them.
struct StoredAddon {
    Json entry;
    AddonOrigin origin = AddonOrigin::ImportedManifest;
    Json lifecycle = default_lifecycle();

    // The entry's `id`; empty when the entry has none.
    std::string id() const;
};
ORV_RECORD(StoredAddon, field("entry", &StoredAddon::entry), field("origin", &StoredAddon::origin),
           field("lifecycle", &StoredAddon::lifecycle).defaulted());

struct RegistryDocument {
    std::vector<StoredAddon> addons;
};
ORV_RECORD(RegistryDocument, field("addons", &RegistryDocument::addons), deny_unknown_fields());

// The first of registry.json, .next and .backup that is a file; none gives an empty document.
// An unparsable file is quarantined and gives an empty document; a read failure is an error.
Result<RegistryDocument> ext_registry_load(const std::filesystem::path& root);
// Writes the document as indented JSON through registry.json.next and registry.json.backup.
Result<void> ext_registry_write(const std::filesystem::path& root, const RegistryDocument& doc);

} // namespace orv::addons
