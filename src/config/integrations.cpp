#include "config/integrations.hpp"

#include <functional>

#include "core/folders.hpp"
#include "core/json.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/toml.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;

bool blank(std::string_view s) { return text::trim_unicode_ws(s).empty(); }

// A blank file reads as empty settings; the settings are an object, and an array would
// otherwise read as a record given by position.
struct Int2Format {
    Result<Int2Settings> decode(std::string_view text) const {
        if (blank(text)) return Int2Settings{};
        if (auto first = text.find_first_not_of(" \t\r\n"); text[first] == '[')
            return fail(
                AppError::other("integrations.json parse: invalid type: sequence, expected struct Int2Settings"));
        auto r = codec::decode_text<Int2Settings>(text);
        if (!r) return fail(AppError::other("integrations.json parse: " + r.error().text()));
        return std::move(*r);
    }
    Result<std::string> encode(const Int2Settings& s) const { return json::to_pretty(codec::encode(s)); }
};

Store<Int2Settings, Int2Format>& int2_store() {
    static Store<Int2Settings, Int2Format> s(int2_settings_path, [] {
        store::Options<Int2Settings> o;
        o.log_target = "orvane_lib::config::integrations";
        return o;
    }());
    return s;
}

// Read, changed and written under the store's locks, so that concurrent changes keep each other.
Result<Int2Settings> change(const std::function<void(Int2Settings&)>& fn) {
    return int2_store().update([&](Int2Settings& s) -> Result<bool> {
        fn(s);
        return true;
    });
}

} // namespace

Result<fs::path> int2_settings_path() {
    auto root = folders::roaming_app_data();
    if (!root) return fail(AppError::other("no config dir on this OS"));
    auto dir = *root / "orvane";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail(AppError::io(ec));
    return dir / "integrations.json";
}

Result<Int2Settings> int2_settings_read() { return int2_store().load_from_disk(); }

Result<void> int2_settings_write(const Int2Settings& settings) { return int2_store().save_value(settings); }

Result<Int2Settings> int2_set_knowledge_enabled(std::string_view provider, bool enabled) {
    return change([&](Int2Settings& s) { s.knowledge_enabled[std::string(provider)] = enabled; });
}

Result<Int2Settings> int2_set_observability_enabled(std::string_view provider, bool enabled) {
    return change([&](Int2Settings& s) { s.observability_enabled[std::string(provider)] = enabled; });
}

Result<Int2Settings> int2_set_secrets_locator(std::string_view provider, std::string_view locator) {
    return change([&](Int2Settings& s) {
        if (blank(locator))
            s.secrets_provider_locators.erase(std::string(provider));
        else
            s.secrets_provider_locators[std::string(provider)] = std::string(locator);
    });
}

Result<Int2Settings> int2_bind_deploy(std::string_view provider, std::string_view repo_path, std::string_view project) {
    return change([&](Int2Settings& s) {
        const std::string key(provider);
        if (!blank(project)) {
            s.deploy_bindings[key][std::string(repo_path)] = std::string(project);
            return;
        }
        auto it = s.deploy_bindings.find(key);
        if (it == s.deploy_bindings.end()) return;
        it->second.erase(std::string(repo_path));
        if (it->second.empty()) s.deploy_bindings.erase(it);
    });
}

Result<Int2Settings> int2_record_registry_answer(std::string_view outer, std::string_view inner,
                                                 std::string_view text) {
    return change(
        [&](Int2Settings& s) { s.registry_cache[std::string(outer)][std::string(inner)] = std::string(text); });
}

Result<std::vector<Integration>> integrations_from_toml(std::string_view text) {
    auto doc = ORV_TRY(toml::parse(text));
    std::vector<Integration> out;
    auto it = doc.find("integrations");
    if (it == doc.end()) return out;
    if (!it->is_array())
        return fail(AppError::toml_de("integrations: invalid type: " + codec::describe(*it) + ", expected a sequence"));
    for (std::size_t i = 0; i < it->size(); ++i) {
        auto r = codec::decode_value<Integration>((*it)[i]);
        if (!r) return fail(AppError::toml_de("integrations[" + std::to_string(i) + "]: " + r.error().text()));
        out.push_back(std::move(*r));
    }
    return out;
}

} // namespace orv::config
