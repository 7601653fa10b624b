#pragma once
// The extension host: the one long-lived object of the add-on system, created at start-up in
// the extensions folder (or, when that fails, in an emptied recovery folder, then in a fresh
// temporary folder) and shared through the application's managed state.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "addons/registry_file.hpp"
#include "core/error.hpp"

namespace orv::addons {

struct ExtensionRegistry {
    std::filesystem::path root;
    std::map<std::string, StoredAddon> addons; // by add-on id
};

class ExtensionHost {
public:
    ExtensionHost(std::filesystem::path root, ExtensionRegistry registry)
        : root_(std::move(root)), state_root_(root_ / "extension-state"), registry_(std::move(registry)) {}

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& state_root() const { return state_root_; }

    // Runs fn(ExtensionRegistry&) with the registry mutex held.
    template <class F> decltype(auto) with_registry(F&& fn) {
        std::lock_guard lock(registry_mu_);
        return std::forward<F>(fn)(registry_);
    }

private:
    std::filesystem::path root_;
    std::filesystem::path state_root_;
    std::mutex registry_mu_;
    ExtensionRegistry registry_;
};

// The package store's folders under R/packages, created in this order.
inline constexpr const char* kPackageFolders[] = {"staging", "installed", "state",  "quarantine",
                                                  "cache",   "catalog",   "runtime"};

// Builds the registry of root folder R: package folders, the registry file, and the checks an
// inconsistent registry fails.
Result<ExtensionRegistry> ext_startup_recover(const std::filesystem::path& root);
// One host in root folder R, which is created with its parents.
Result<std::shared_ptr<ExtensionHost>> ext_host_create(const std::filesystem::path& root);
// Writes every stored add-on to the registry file, in id order.
Result<void> ext_registry_persist(const ExtensionRegistry& registry);

} // namespace orv::addons
