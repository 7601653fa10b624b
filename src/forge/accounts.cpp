#include "forge/accounts.hpp"

#include "core/folders.hpp"
#include "core/store.hpp"
#include "core/toml.hpp"
#include "startup/init.hpp"

namespace orv::forge {
namespace {

struct MultiForgeFormat {
    Result<MultiForgeConfig> decode(std::string_view text) const {
        auto r = toml::decode<MultiForgeConfig>(text);
        if (!r) return fail(AppError::other("multiforge.toml parse: " + r.error().payload()));
        return std::move(*r);
    }
    Result<std::string> encode(const MultiForgeConfig& c) const {
        auto r = toml::encode(c);
        if (!r) return fail(AppError::other("multiforge.toml serialize: " + r.error().payload()));
        return std::move(*r);
    }
};

Store<MultiForgeConfig, MultiForgeFormat>& multiforge_store() {
    static Store<MultiForgeConfig, MultiForgeFormat> s(multiforge_config_path, [] {
        store::Options<MultiForgeConfig> o;
        o.log_target = "orvane_lib::forge::accounts";
        o.load_on_first_use = false;
        return o;
    }());
    return s;
}

} // namespace

Result<std::filesystem::path> multiforge_config_path() {
    auto root = folders::roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    auto config_file = *root / "orvane" / "config.toml";
    if (!config_file.has_parent_path()) return fail(AppError::other("config dir has no parent"));
    return config_file.parent_path() / "multiforge.toml";
}

Result<MultiForgeConfig> multiforge_config_load() { return multiforge_store().reload(); }

Result<void> multiforge_config_save(const MultiForgeConfig& config) {
    auto p = ORV_TRY(multiforge_config_path());
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return fail(AppError::io(ec));
    return multiforge_store().replace(config);
}

MultiForgeConfig multiforge_config_cached() { return multiforge_store().snapshot(); }

// Start-up says nothing about this file: the account commands report a damaged one when the
// user next opens them, and the empty store stays in force until then.
void multiforge_config_warm() { (void)multiforge_config_load(); }

} // namespace orv::forge
