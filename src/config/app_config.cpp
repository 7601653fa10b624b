#include "config/app_config.hpp"

#include <mutex>
#include <optional>

#include <uuid/uuid.h>

#include "config/config_tokens.hpp"
#include "config/text_rules.hpp"
#include "config/toml_enum.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/text.hpp"
#include "core/toml.hpp"

ORV_LOG_TARGET("orvane_lib::config")

namespace orv::config {
namespace {

namespace fs = std::filesystem;

// Every load and save goes through it, so that a load's own save (after a migration) cannot
// overwrite a change saved in between: in this process a recursive mutex, so that a change that
// loads the configuration itself cannot deadlock, and across processes the store's file lock on
// config.toml.lock, taken by the outermost holder. The lock also covers the token index and the
// vault entries a save writes, which belong to the same record.
class ConfigLock {
public:
    ConfigLock() : lock_(mutex()) {
        if (depth_++ > 0) return;
        auto path = app_config_path();
        if (!path) return; // every load and save fails with the same error
        std::error_code ec;
        fs::create_directories(path->parent_path(), ec);
        auto file = store::FileLock::acquire(*path);
        if (file)
            file_ = std::move(*file);
        else
            error_ = file.error();
    }
    ~ConfigLock() {
        if (--depth_ == 0) error_.reset();
    }
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;

    // The failure to take the file lock; nothing is written without it.
    Result<void> held() const {
        if (error_) return fail(*error_);
        return {};
    }

private:
    static std::recursive_mutex& mutex() {
        static std::recursive_mutex mu;
        return mu;
    }
    // Changed only under the mutex; the outermost holder's file lock, or its failure, stands for
    // the nested ones.
    static inline int depth_ = 0;
    static inline std::optional<AppError> error_;

    std::unique_lock<std::recursive_mutex> lock_;
    std::optional<store::FileLock> file_;
};

const TomlEnumSite kEnumSites[] = {
    {{TomlStep::at("forge_hosts"), TomlStep::every(), TomlStep::field("kind", 1)},
     &orv_enum_desc(static_cast<const ForgeHostKind*>(nullptr))},
};

// A forge host in its array form reads host, kind and token; further values are ignored.
void trim_positional_hosts(Json& doc) {
    if (!doc.is_object()) return;
    auto it = doc.find("forge_hosts");
    if (it == doc.end() || !it->is_array()) return;
    for (auto& h : *it)
        if (h.is_array() && h.size() > 3) h.erase(h.begin() + 3, h.end());
}

// The file's text with the token keys the record holds (none, unless an older file's clear
// token is kept because the vault did not take it).
Result<std::string> encode_with_tokens(const AppConfig& config) {
    Json doc = codec::encode(config);
    if (config.gitlab_tokens.empty()) doc.erase("gitlab_tokens");
    if (!config.github_token) doc.erase("github_token");
    for (auto& h : doc["forge_hosts"])
        if (h["token"].is_null()) h.erase("token");
    return toml::emit(doc);
}

bool has_file_problem(const fs::path& path) {
    auto text = read_text_file(path);
    return !text || !app_config_decode(*text);
}

Result<void> save_locked(const ConfigLock& lock, const AppConfig& config) {
    ORV_TRY(lock.held());
    auto path = ORV_TRY(app_config_path());
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail(AppError::io(ec));
    ORV_TRY(app_config_encode(config)); // a record the file cannot hold stores no token either
    // A token the vault does not take fails only itself: the rest is written, and the answer
    // names it.
    auto tokens = ORV_TRY(config_tokens_store(config, path));
    auto text = ORV_TRY(encode_with_tokens(tokens.file_record));
    // Saving mends a damaged file; what it held is kept beside it rather than destroyed.
    if (path_exists(path) && has_file_problem(path)) store::detail::set_aside_unreadable(path, "orvane_lib::config");
    ORV_TRY(write_file_atomic(path, text));
    config_tokens_cleanup(tokens.cleanup);
    config_tokens_scrub_kept(path, tokens.stored);
    return config_tokens_outcome(tokens);
}

// Reads without the file lock when it cannot be taken (a read-only folder); only its saves need it.
Result<AppConfig> load_locked(const ConfigLock& lock) {
    auto path = ORV_TRY(app_config_path());
    if (!path_exists(path)) {
        AppConfig fresh = app_config_new();
        ORV_TRY(save_locked(lock, fresh));
        return fresh;
    }
    auto text = ORV_TRY(read_text_file(path));
    auto config = ORV_TRY(app_config_decode(text));
    const bool clear_tokens = config_holds_tokens(config);
    ORV_TRY(config_tokens_fill(config, path));
    const bool migrated = app_config_migrate_forge_hosts(config);
    bool new_id = false;
    if (!config.telemetry_installation_id) {
        config.telemetry_installation_id = new_installation_id();
        new_id = true;
    }
    if (migrated || new_id || clear_tokens) {
        if (auto r = save_locked(lock, config); !r)
            lg().warn("the completed configuration was not saved in full: {}", r.error().display());
    }
    return config;
}

} // namespace

Result<fs::path> app_config_path() {
    auto root = folders::roaming_app_data();
    if (!root) return fail(AppError::other("could not resolve OS config dir"));
    return *root / "orvane" / "config.toml";
}

std::string new_installation_id() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

AppConfig app_config_new() {
    AppConfig c;
    c.telemetry_installation_id = new_installation_id();
    return c;
}

Result<AppConfig> app_config_decode(std::string_view toml_text) {
    auto doc = ORV_TRY(toml_parse_with_enums(toml_text, kEnumSites));
    trim_positional_hosts(doc);
    auto r = codec::decode_value<AppConfig>(doc);
    if (!r) return fail(AppError::toml_de(r.error().detail()));
    return std::move(*r);
}

Result<std::string> app_config_encode(const AppConfig& config) {
    return encode_with_tokens(config_without_tokens(config));
}

bool app_config_migrate_forge_hosts(AppConfig& c) {
    if (!c.forge_hosts.empty() || (c.gitlab_hosts.empty() && !c.github_token)) return false;
    for (const auto& entry : c.gitlab_hosts) {
        std::string host = lower_unicode(text::trim_unicode_ws(entry));
        if (host.empty()) continue;
        std::optional<std::string> token;
        if (auto it = c.gitlab_tokens.find(entry); it != c.gitlab_tokens.end()) {
            token = it->second;
        } else {
            for (const auto& [key, value] : c.gitlab_tokens) {
                auto k = text::trim_unicode_ws(key);
                bool same = k.size() == host.size();
                for (std::size_t i = 0; same && i < k.size(); ++i) {
                    auto a = static_cast<unsigned char>(k[i]), b = static_cast<unsigned char>(host[i]);
                    same = (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
                }
                if (same) {
                    token = value;
                    break;
                }
            }
        }
        c.forge_hosts.push_back({std::move(host), ForgeHostKind::GitLab, std::move(token)});
    }
    if (c.github_token)
        c.forge_hosts.push_back({std::string(kGithubPublicHost), ForgeHostKind::GitHub, c.github_token});
    return true;
}

Result<AppConfig> app_config_load() {
    ConfigLock lock;
    return load_locked(lock);
}

Result<void> app_config_save(const AppConfig& config) {
    ConfigLock lock;
    return save_locked(lock, config);
}

Result<AppConfig> app_config_update(const std::function<Result<bool>(AppConfig&)>& change) {
    ConfigLock lock;
    ORV_TRY(lock.held());
    auto config = ORV_TRY(load_locked(lock));
    if (ORV_TRY(change(config))) ORV_TRY(save_locked(lock, config));
    return config;
}

} // namespace orv::config
