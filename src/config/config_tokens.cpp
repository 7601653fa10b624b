#include "config/config_tokens.hpp"

#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/store.hpp"
#include "git/credential_vault.hpp"
#include "platform/credential_helper.hpp"

ORV_LOG_TARGET("orvane_lib::config::tokens")

namespace orv::config {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kForgeService = "orvane-forge";

// Percent-escapes everything but unreserved characters so that any host or map key is one
// path segment of the key URL.
std::string escape_segment(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string kind_text(ForgeHostKind k) { return codec::encode(k).get<std::string>(); }

// One place of the record that can hold a token.
struct Slot {
    std::string name;
    std::string key;
    std::optional<std::string>* token = nullptr; // none for gitlab_tokens entries
};

std::vector<Slot> fixed_slots(AppConfig& c) {
    std::vector<Slot> out;
    std::map<std::string, int> seen;
    for (auto& h : c.forge_hosts) {
        std::string kind = kind_text(h.kind);
        int n = seen[kind + "/" + h.host]++;
        std::string suffix = n == 0 ? "" : "-" + std::to_string(n);
        out.push_back({"forge_hosts/" + kind + "/" + h.host + "/" + std::to_string(n),
                       "orv-forge://" + kind + "/" + escape_segment(h.host) + "/config" + suffix, &h.token});
    }
    out.push_back({"github_token", "orv-forge://github/" + std::string(kGithubPublicHost) + "/config-github-token",
                   &c.github_token});
    return out;
}

Slot gitlab_slot(const std::string& host) {
    return {"gitlab_tokens/" + host, "orv-forge://gitlab/" + escape_segment(host) + "/config-gitlab-tokens", nullptr};
}

constexpr std::string_view kGitlabPrefix = "gitlab_tokens/";

// Only load_from_disk and save_value are used: the index is read afresh like the file it serves.
Store<TokenIndex> index_store(const fs::path& config_file) {
    fs::path p = config_file.parent_path() / "config-vault.json";
    store::Options<TokenIndex> o;
    o.log_target = "orvane_lib::config::tokens";
    return Store<TokenIndex>([p]() -> Result<fs::path> { return p; }, o);
}

// The index as the file has it; a damaged one counts as empty (its tokens stay in the vault and
// the file is kept beside the next one).
TokenIndex read_index(const fs::path& config_file, bool& damaged) {
    damaged = false;
    auto r = index_store(config_file).load_from_disk();
    if (r) return std::move(*r);
    damaged = true;
    lg().warn("token index beside {} is unreadable, its tokens are not loaded: {}", config_file.string(),
              r.error().display());
    return {};
}

Result<std::optional<std::string>> vault_read(const TokenSlot& slot) {
    if (slot.place == TokenPlace::Empty) return std::optional<std::string>("");
    auto found = ORV_TRY(platform::git_credential_fill(slot.key, kForgeService));
    if (!found) {
        lg().warn("the vault holds no token for {}", slot.key);
        return std::optional<std::string>();
    }
    return std::optional<std::string>(std::move(found->password));
}

} // namespace

bool config_holds_tokens(const AppConfig& c) {
    if (c.github_token || !c.gitlab_tokens.empty()) return true;
    for (const auto& h : c.forge_hosts)
        if (h.token) return true;
    return false;
}

Result<void> config_tokens_fill(AppConfig& config, const fs::path& config_file) {
    bool damaged = false;
    TokenIndex index = read_index(config_file, damaged);
    if (index.slots.empty()) return {};
    for (auto& slot : fixed_slots(config)) {
        auto it = index.slots.find(slot.name);
        if (it == index.slots.end() || slot.token->has_value()) continue; // the file's own value wins
        *slot.token = ORV_TRY(vault_read(it->second));
    }
    for (const auto& [name, entry] : index.slots) {
        if (name.rfind(kGitlabPrefix, 0) != 0) continue;
        std::string host = name.substr(kGitlabPrefix.size());
        if (config.gitlab_tokens.count(host)) continue;
        if (auto token = ORV_TRY(vault_read(entry))) config.gitlab_tokens.emplace(host, std::move(*token));
    }
    return {};
}

Result<TokenCleanup> config_tokens_store(const AppConfig& config, const fs::path& config_file) {
    bool damaged = false;
    TokenCleanup out;
    out.before = read_index(config_file, damaged);
    AppConfig copy = config;
    auto put = [&](const Slot& slot, const std::string& token) -> Result<void> {
        TokenSlot entry{slot.key, token.empty() ? TokenPlace::Empty : TokenPlace::Vault};
        // The vault refuses empty secrets; an empty token is remembered by the index alone.
        if (!token.empty()) ORV_TRY(git::credential_vault_store(slot.key, kForgeService, token));
        out.after.slots[slot.name] = entry;
        return {};
    };
    for (const auto& slot : fixed_slots(copy))
        if (*slot.token) ORV_TRY(put(slot, **slot.token));
    for (const auto& [host, token] : config.gitlab_tokens)
        ORV_TRY(put(gitlab_slot(host), token));

    auto store = index_store(config_file);
    if (damaged) {
        if (auto p = store.path(); p) store::detail::set_aside_unreadable(*p, "orvane_lib::config::tokens");
    }
    if (out.after.slots.empty() && out.before.slots.empty() && !damaged) return out; // nothing to index
    ORV_TRY(store.save_value(out.after));
    return out;
}

void config_tokens_cleanup(const TokenCleanup& cleanup) {
    for (const auto& [name, entry] : cleanup.before.slots) {
        if (entry.place != TokenPlace::Vault) continue;
        auto now = cleanup.after.slots.find(name);
        if (now != cleanup.after.slots.end() && now->second.place == TokenPlace::Vault && now->second.key == entry.key)
            continue;
        if (auto r = git::credential_vault_erase(entry.key, kForgeService); !r)
            lg().warn("could not erase the dropped token {} from the vault: {}", entry.key, r.error().display());
    }
}

} // namespace orv::config
