#include "config/config_tokens.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/log.hpp"
#include "core/percent.hpp"
#include "core/store.hpp"
#include "git/credential_vault.hpp"
#include "git/credential_helper.hpp"

ORV_LOG_TARGET("orvane_lib::config::tokens")

namespace orv::config {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kForgeService = "orvane-forge";

std::string kind_text(ForgeHostKind k) { return codec::encode(k).get<std::string>(); }

// One place of the record that can hold a token.
struct Slot {
    std::string name;
    std::string key;
    std::optional<std::string>* token = nullptr; // none for gitlab_tokens entries
    std::string label;                           // how messages name it
};

std::vector<Slot> fixed_slots(AppConfig& c) {
    std::vector<Slot> out;
    std::map<std::string, int> seen;
    for (auto& h : c.forge_hosts) {
        std::string kind = kind_text(h.kind);
        int n = seen[kind + "/" + h.host]++;
        std::string suffix = n == 0 ? "" : "-" + std::to_string(n);
        std::string label =
            "forge host '" + h.host + "' (" + kind + (n == 0 ? "" : ", entry " + std::to_string(n + 1)) + ")";
        out.push_back({"forge_hosts/" + kind + "/" + h.host + "/" + std::to_string(n),
                       "orv-forge://" + kind + "/" + percent::encode_component(h.host) + "/config" + suffix, &h.token,
                       std::move(label)});
    }
    out.push_back({"github_token", "orv-forge://github/" + std::string(kGithubPublicHost) + "/config-github-token",
                   &c.github_token, "github_token"});
    return out;
}

Slot gitlab_slot(const std::string& host) {
    return {"gitlab_tokens/" + host, "orv-forge://gitlab/" + percent::encode_component(host) + "/config-gitlab-tokens",
            nullptr, "gitlab_tokens '" + host + "'"};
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

// The tokens the file on disk holds in the clear (an older file), by slot name.
std::map<std::string, std::string> clear_tokens_on_disk(const fs::path& config_file) {
    if (!path_exists(config_file)) return {};
    auto on_disk = [&]() -> Result<AppConfig> { return app_config_decode(ORV_TRY(read_text_file(config_file))); }();
    if (!on_disk) {
        lg().debug("the file being replaced is not read for tokens: {}", on_disk.error().display());
        return {};
    }
    std::map<std::string, std::string> out;
    for (const auto& slot : fixed_slots(*on_disk))
        if (*slot.token) out.emplace(slot.name, **slot.token);
    for (const auto& [host, token] : on_disk->gitlab_tokens)
        out.emplace(gitlab_slot(host).name, token);
    return out;
}

Result<std::optional<std::string>> vault_read(const TokenSlot& slot) {
    if (slot.place == TokenPlace::Empty) return std::optional<std::string>("");
    auto found = ORV_TRY(git::git_credential_fill(slot.key, kForgeService));
    if (!found) {
        lg().warn("the vault holds no token for {}", slot.key);
        return std::optional<std::string>();
    }
    return std::optional<std::string>(std::move(found->password));
}

} // namespace

AppConfig config_without_tokens(const AppConfig& config) {
    AppConfig c = config;
    for (auto& h : c.forge_hosts)
        h.token.reset();
    c.github_token.reset();
    c.gitlab_tokens.clear();
    return c;
}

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

Result<TokenSave> config_tokens_store(const AppConfig& config, const fs::path& config_file) {
    bool damaged = false;
    TokenSave out;
    TokenIndex& before = out.cleanup.before;
    TokenIndex& after = out.cleanup.after;
    before = read_index(config_file, damaged);
    const auto clear = clear_tokens_on_disk(config_file);
    AppConfig copy = config;
    out.file_record = config_without_tokens(config);

    // Where a token the vault refused stays in the clear: the slot of the file record, given
    // for gitlab_tokens entries by host.
    auto keep_as_it_was = [&](const Slot& slot, const std::string& token, std::optional<std::string>* in_file,
                              const std::string* gitlab_host) {
        if (auto it = before.slots.find(slot.name); it != before.slots.end()) after.slots[slot.name] = it->second;
        std::optional<std::string> kept;
        // No value enters the file that it did not hold already.
        if (std::any_of(clear.begin(), clear.end(), [&](const auto& c) { return c.second == token; })) kept = token;
        if (auto it = clear.find(slot.name); !kept && it != clear.end()) kept = it->second;
        if (!kept) return;
        if (in_file)
            *in_file = std::move(kept);
        else
            out.file_record.gitlab_tokens[*gitlab_host] = std::move(*kept);
    };
    auto put = [&](const Slot& slot, const std::string& token, std::optional<std::string>* in_file,
                   const std::string* gitlab_host) {
        // The vault refuses empty secrets; an empty token is remembered by the index alone.
        if (!token.empty()) {
            if (auto r = git::credential_vault_store(slot.key, kForgeService, token); !r) {
                lg().warn("the vault did not store the token of {}: {}", slot.label, r.error().display());
                out.failures.push_back({slot.label, r.error().display()});
                keep_as_it_was(slot, token, in_file, gitlab_host);
                return;
            }
        }
        after.slots[slot.name] = TokenSlot{slot.key, token.empty() ? TokenPlace::Empty : TokenPlace::Vault};
        if (!token.empty()) out.stored.push_back(token);
    };
    auto file_slots = fixed_slots(out.file_record);
    auto slots = fixed_slots(copy);
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (*slots[i].token) put(slots[i], **slots[i].token, file_slots[i].token, nullptr);
    for (const auto& [host, token] : config.gitlab_tokens)
        put(gitlab_slot(host), token, nullptr, &host);

    auto store = index_store(config_file);
    if (damaged) {
        if (auto p = store.path(); p) store::detail::set_aside_unreadable(*p, "orvane_lib::config::tokens");
    }
    if (after.slots.empty() && before.slots.empty() && !damaged) return out; // nothing to index
    ORV_TRY(store.save_value(after));
    return out;
}

Result<void> config_tokens_outcome(const TokenSave& save) {
    if (save.failures.empty()) return {};
    // Grouped by reason: a vault that refuses one token usually refuses them all alike.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const auto& f : save.failures) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == f.reason; });
        if (it == groups.end()) it = groups.emplace(groups.end(), f.reason, std::vector<std::string>());
        it->second.push_back(f.what);
    }
    std::string text = "The settings were saved, but the credential vault did not store ";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& [reason, names] = groups[i];
        if (i > 0) text += "; nor ";
        text += names.size() == 1 ? "the token of " : "the tokens of ";
        for (std::size_t n = 0; n < names.size(); ++n)
            text += (n == 0 ? "" : ", ") + names[n];
        text += ": " + reason;
    }
    return fail(AppError::other(std::move(text)));
}

void config_tokens_scrub_kept(const fs::path& config_file, const std::vector<std::string>& stored) {
    if (stored.empty()) return;
    const std::string prefix = config_file.filename().string() + ".unreadable";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(config_file.parent_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0 || !entry.is_regular_file(ec)) continue;
        auto text = read_text_file(entry.path());
        if (!text) continue;
        std::string scrubbed = *text;
        for (const auto& token : stored) {
            // Only a whole quoted value: the token between matching quotes.
            for (auto at = scrubbed.find(token); at != std::string::npos; at = scrubbed.find(token, at)) {
                const auto end = at + token.size();
                const bool quoted = at > 0 && end < scrubbed.size() &&
                                    (scrubbed[at - 1] == '"' || scrubbed[at - 1] == '\'') &&
                                    scrubbed[end] == scrubbed[at - 1];
                if (quoted)
                    scrubbed.erase(at, token.size());
                else
                    at = end;
            }
        }
        if (scrubbed == *text) continue;
        if (auto r = write_file_atomic(entry.path(), scrubbed); !r)
            lg().warn("could not remove a token the vault holds from {}: {}", entry.path().string(),
                      r.error().display());
        else
            lg().info("removed a token the vault holds from the kept copy {}", entry.path().string());
    }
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
