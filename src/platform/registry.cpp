#include "platform/registry.hpp"

#include <functional>

#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/store.hpp"

ORV_LOG_TARGET("orvane_lib::platform::registry")

namespace orv::platform::registry {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvane_lib::platform::registry";

bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

// The key's path below the root, without surrounding separators.
Result<std::string> below_root(std::string_view key) {
    for (std::string_view root : {"HKCU", "HKEY_CURRENT_USER"}) {
        if (key.size() > root.size() && key[root.size()] == '\\' && iequal(key.substr(0, root.size()), root)) {
            std::string_view rest = key.substr(root.size());
            while (!rest.empty() && rest.front() == '\\')
                rest.remove_prefix(1);
            while (!rest.empty() && rest.back() == '\\')
                rest.remove_suffix(1);
            if (!rest.empty()) return std::string(rest);
        }
    }
    return fail(AppError::invalid("not a key of the current user's registry: " + std::string(key)));
}

// Whether `path` is `key` itself or lies below it.
bool within(std::string_view path, std::string_view key) {
    if (path.size() == key.size()) return iequal(path, key);
    return path.size() > key.size() && path[key.size()] == '\\' && iequal(path.substr(0, key.size()), key);
}

// The registry file, its folder created on every use. A damaged file reads as an empty registry
// and is kept aside when the next change writes a new one. Changes run under the store's file
// lock, so that writers in this process, in other processes and in the shell extension never
// lose one another's changes; reads notice a file another process wrote.
Store<RegistryFile>& file_store() {
    static Store<RegistryFile> s(
        []() -> Result<fs::path> {
            auto p = ORV_TRY(registry_path());
            std::error_code ec;
            fs::create_directories(p.parent_path(), ec);
            if (ec) return fail(AppError::io(ec));
            return p;
        },
        [] {
            store::Options<RegistryFile> o;
            o.log_target = std::string(kTarget);
            o.failure_text = "the registry file is unreadable, reading it as empty: ";
            o.keep_unreadable = true;
            // Every call sees the registry as its file holds it.
            o.keep_failed_change = false;
            return o;
        }());
    return s;
}

Result<bool> change(const std::function<bool(RegistryFile&)>& fn) {
    bool changed = false;
    ORV_TRY(file_store().write([&](RegistryFile& f) { return changed = fn(f); }));
    return changed;
}

std::map<std::string, std::map<std::string, std::string>>::iterator find_key(RegistryFile& f, std::string_view path) {
    for (auto it = f.keys.begin(); it != f.keys.end(); ++it)
        if (iequal(it->first, path)) return it;
    return f.keys.end();
}

} // namespace

Result<fs::path> registry_path() {
    auto root = folders::roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    return *root / "orvane" / "registry.json";
}

namespace {

void put(RegistryFile& f, const std::string& path, std::string_view name, std::string_view data) {
    auto it = find_key(f, path);
    if (it == f.keys.end()) it = f.keys.emplace(path, std::map<std::string, std::string>{}).first;
    for (auto& [n, d] : it->second)
        if (iequal(n, name)) {
            d = std::string(data);
            return;
        }
    it->second.emplace(std::string(name), std::string(data));
}

} // namespace

Result<void> set_string(std::string_view key, std::string_view name, std::string_view data) {
    return set_strings({{std::string(key), std::string(name), std::string(data)}});
}

Result<void> set_strings(const std::vector<RegistryWrite>& writes) {
    std::vector<std::string> paths;
    for (const auto& w : writes)
        paths.push_back(ORV_TRY(below_root(w.key)));
    ORV_TRY(change([&](RegistryFile& f) {
        for (std::size_t i = 0; i < writes.size(); ++i)
            put(f, paths[i], writes[i].name, writes[i].data);
        return !writes.empty();
    }));
    return {};
}

Result<std::optional<std::string>> get_string(std::string_view key, std::string_view name) {
    auto path = ORV_TRY(below_root(key));
    ORV_TRY(registry_path());
    return file_store().read([&](RegistryFile tree) -> std::optional<std::string> {
        auto it = find_key(tree, path);
        if (it == tree.keys.end()) return std::nullopt;
        for (const auto& [n, data] : it->second)
            if (iequal(n, name)) return data;
        return std::nullopt;
    });
}

Result<bool> key_exists(std::string_view key) {
    auto path = ORV_TRY(below_root(key));
    ORV_TRY(registry_path());
    return file_store().read([&](const RegistryFile& tree) {
        for (const auto& [k, values] : tree.keys)
            if (within(k, path)) return true;
        return false;
    });
}

Result<bool> delete_value(std::string_view key, std::string_view name) {
    auto path = ORV_TRY(below_root(key));
    return change([&](RegistryFile& f) {
        auto it = find_key(f, path);
        if (it == f.keys.end()) return false;
        for (auto v = it->second.begin(); v != it->second.end(); ++v)
            if (iequal(v->first, name)) {
                it->second.erase(v);
                return true;
            }
        return false;
    });
}

Result<bool> delete_tree(std::string_view key) {
    auto path = ORV_TRY(below_root(key));
    return change([&](RegistryFile& f) {
        return std::erase_if(f.keys, [&](const auto& entry) { return within(entry.first, path); }) > 0;
    });
}

} // namespace orv::platform::registry
