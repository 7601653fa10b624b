#pragma once
// The per-user registry: keys in the same paths as HKEY_CURRENT_USER ("HKCU\Software\Classes\...",
// backslash-separated, compared without regard to ASCII case, kept in the case first written),
// each with named string values ("" names a key's default value). The tree is one JSON store
// file, registry.json in the configuration folder, changed under the store's file lock and read
// anew whenever another process replaced it, so that the program and the shell extension
// library see one registry.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::platform::registry {

struct RegistryFile {
    // Key path below the root → value name → data.
    std::map<std::string, std::map<std::string, std::string>> keys;
};
ORV_RECORD(RegistryFile, field("keys", &RegistryFile::keys).defaulted())

// <roaming>/orvane/registry.json; fails with "could not resolve OS config dir".
Result<std::filesystem::path> registry_path();

// Writes a string value, creating the key and its parents.
Result<void> set_string(std::string_view key, std::string_view name, std::string_view data);

struct RegistryWrite {
    std::string key;
    std::string name;
    std::string data;
};

// Writes several values in one change of the file: all of them or, on failure, none.
Result<void> set_strings(const std::vector<RegistryWrite>& writes);

// The value's data; nothing when the key or the value does not exist.
Result<std::optional<std::string>> get_string(std::string_view key, std::string_view name);

// Whether the key exists (with values of its own or as the parent of another key).
Result<bool> key_exists(std::string_view key);

// Deletes the value; false when it was not there.
Result<bool> delete_value(std::string_view key, std::string_view name);

// Deletes the key with all its subkeys; false when it was not there.
Result<bool> delete_tree(std::string_view key);

} // namespace orv::platform::registry
