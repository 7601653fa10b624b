// The extension library's registration exports. The program loads the library and calls them
// (the part regsvr32 plays for an in-process server); they write and delete the extension's
// keys in the per-user registry.

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.hpp"

namespace {

namespace reg = orv::platform::registry;

using HRESULT = std::int32_t;
constexpr HRESULT kOk = 0;
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);

constexpr std::string_view kClsid = "{FD2842BF-6ADD-40AA-8FB9-EC0DF001224E}";
constexpr std::string_view kKinds[] = {"Directory", "Directory\\Background", "*", "Drive"};

std::string class_key() { return "HKCU\\Software\\Classes\\CLSID\\" + std::string(kClsid); }
std::string handler_key(std::string_view kind) {
    return "HKCU\\Software\\Classes\\" + std::string(kind) + "\\shellex\\ContextMenuHandlers\\Orvane";
}
std::string verb_key(std::string_view kind) {
    return "HKCU\\Software\\Classes\\" + std::string(kind) + "\\shell\\Orvane";
}

// This library's own file, as the class key names it.
std::string module_path() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&module_path), &info) && info.dli_fname) return info.dli_fname;
    return {};
}

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    const std::string module = module_path();
    if (module.empty()) return kFail;
    const std::string clsid(kClsid);
    std::vector<reg::RegistryWrite> values = {
        {class_key(), "", "Orvane"},
        {class_key() + "\\InprocServer32", "", module},
        {class_key() + "\\InprocServer32", "ThreadingModel", "Apartment"},
    };
    for (auto kind : kKinds)
        values.push_back({handler_key(kind), "", clsid});
    for (auto kind : kKinds) {
        values.push_back({verb_key(kind), "MUIVerb", "Orvane"});
        values.push_back({verb_key(kind), "Icon", module + ",-100"});
        values.push_back({verb_key(kind), "ExplorerCommandHandler", clsid});
        values.push_back({verb_key(kind), "MultiSelectModel", "Player"});
    }
    // One change of the registry file: every value is written, or none.
    return reg::set_strings(values) ? kOk : kFail;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    std::vector<std::string> keys = {class_key()};
    for (auto kind : kKinds)
        keys.push_back(handler_key(kind));
    for (auto kind : kKinds)
        keys.push_back(verb_key(kind));
    // Every tree is tried; a key that is already gone is no failure, one that stays is.
    bool all_deleted = true;
    for (const auto& key : keys)
        if (!reg::delete_tree(key)) all_deleted = false;
    return all_deleted ? kOk : kFail;
}
